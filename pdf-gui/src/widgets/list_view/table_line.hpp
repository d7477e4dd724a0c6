#pragma once
// TableLine: one line of a file table (the header or a row). Its cells stand side by side, each
// after a 1-px separator, with a last separator after the final cell, in the table's rule
// colour. A cell is either a text the line draws itself, ending with an ellipsis where the cell is
// too narrow for it (the whole text then shows in a tip while the pointer is over it), or an
// element of its own (a padlock, a field, a checkbox, a header cell); element cells are padded,
// centred vertically and clipped to their cell. A body line also draws its look (selected,
// striped or plain) behind the cells and publishes its press message for a press no cell took for
// itself.
//
// Text cells are no elements: a thousand rows of six texts each would otherwise be six thousand
// widgets to build, diff, lay out and tear down on every pass.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/theme_palette.hpp"
#include "toolkit/style.hpp"
#include "toolkit/widgets/background.hpp"
#include "toolkit/widgets/child_list.hpp"
#include "toolkit/widgets/tooltip.hpp"
#include "widgets/list_view/cell_label.hpp"

namespace vintrelsheaf {

inline constexpr float table_separator = 1;

// The text cell under the pointer at the last event, whose tip shows when its text is cut.
struct TableLineState {
  std::optional<std::size_t> hovered_text;  // a slot
};

template <class Message>
class TableLine final : public toolkit::ChildList<Message> {
  using Base = toolkit::ChildList<Message>;
  using Base::children_;

 public:
  explicit TableLine(float width) : width_(width) {}

  // A text cell `width` wide, drawn in the line's text colour with 8 px padding either side.
  void add_text(std::string content, float width) {
    slots_.push_back({width, -1, std::move(content), toolkit::Padding(0, 8), false});
  }
  // An element cell: `width` wide (or as wide as the element lays out), padded, centred
  // vertically (and horizontally when asked), clipped to the cell.
  void add_cell(toolkit::Element<Message> cell, std::optional<float> width, toolkit::Padding padding = {},
                bool centre_x = false) {
    slots_.push_back({width.value_or(-1), static_cast<int>(children_.size()), {}, padding, centre_x});
    children_.push_back(std::move(cell));
  }
  // A fixed height; without one the line is as high as its tallest cell.
  void set_height(float height) { height_ = height; }
  // The look drawn behind the cells, read when the line is drawn.
  void set_style(toolkit::ContainerStyle (*look)()) { look_ = look; }
  void set_text_color(toolkit::Color color) { text_color_ = color; }
  void set_on_press(Message message) { on_press_ = std::move(message); }
  // How a cut text cell shows whole; without one a cut text has no tip.
  void set_tip(toolkit::tip::TextTip tip) { tip_ = tip; }

  toolkit::Sizing size() const override {
    return {toolkit::Fixed(width_), height_ ? toolkit::Length(toolkit::Fixed(*height_)) : toolkit::Shrink};
  }
  toolkit::Node layout(toolkit::Tree& tree, const toolkit::Metrics& metrics, const toolkit::Limits& limits) override {
    const float max_height = height_.value_or(limits.max().height);
    std::vector<toolkit::Node> nodes;
    nodes.reserve(children_.size());
    float x = table_separator;
    float tallest = 0;
    for (Slot& slot : slots_) {
      slot.x = x;
      if (slot.child >= 0) {
        const auto i = static_cast<std::size_t>(slot.child);
        const float room = slot.width >= 0 ? slot.width - slot.padding.horizontal() : toolkit::INFINITE;
        toolkit::Node node = children_[i].widget().layout(
            tree.children[i], metrics,
            toolkit::Limits({0, 0}, {std::max(room, 0.f), std::max(max_height - slot.padding.vertical(), 0.f)}));
        if (slot.width < 0) slot.width = node.size.width + slot.padding.horizontal();
        tallest = std::max(tallest, node.size.height + slot.padding.vertical());
        nodes.push_back(std::move(node));
      }
      x += slot.width + table_separator;
    }
    const float height = height_.value_or(tallest);
    for (const Slot& slot : slots_) {
      if (slot.child < 0) continue;
      toolkit::Node& node = nodes[static_cast<std::size_t>(slot.child)];
      const float inner = slot.width - slot.padding.horizontal();
      const float left = slot.centre_x ? (inner - node.size.width) / 2 : 0;
      const float inner_height = height - slot.padding.vertical();
      node.position = {slot.x + slot.padding.left + left, slot.padding.top + (inner_height - node.size.height) / 2};
    }
    return toolkit::Node(limits.resolve(toolkit::Fixed(width_), toolkit::Fixed(height), {width_, height}),
                         std::move(nodes));
  }
  void draw(const toolkit::Tree& tree, toolkit::Renderer& renderer, const toolkit::Theme& theme,
            const toolkit::InheritedStyle& style, toolkit::Layout layout, toolkit::Cursor cursor,
            const toolkit::Rectangle& viewport) const override {
    const toolkit::Rectangle bounds = layout.bounds();
    if (!bounds.intersects(viewport)) return;
    if (look_) toolkit::draw_background(renderer, bounds, look_());
    const toolkit::Color rule = current_palette().border_color;
    auto separator = [&](float x) {
      renderer.fill_quad(toolkit::Quad{{x, bounds.y, table_separator, bounds.height}, {}, {}, true}, rule);
    };
    separator(bounds.x);
    for (const Slot& slot : slots_) {
      const toolkit::Rectangle cell{bounds.x + slot.x, bounds.y, slot.width, bounds.height};
      if (cell.x > viewport.right()) break;
      if (cell.right() + table_separator < viewport.x) continue;
      const toolkit::Rectangle visible = cell.intersection(viewport);
      if (visible.width > 0 && visible.height > 0) {
        if (slot.child < 0) {
          draw_cell_text(renderer, slot.text, toolkit::Font{}, text_color_, cell.shrunk(slot.padding), viewport);
        } else {
          const auto i = static_cast<std::size_t>(slot.child);
          renderer.with_layer(visible, [&] {
            children_[i].widget().draw(tree.children[i], renderer, theme, style, layout.child(i), cursor, visible);
          });
        }
      }
      separator(cell.right());
    }
  }
  toolkit::Tag tag() const override { return toolkit::Tag::of<TableLineState>(); }
  toolkit::State state() const override { return toolkit::State::make<TableLineState>(); }
  void update(toolkit::Tree& tree, const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell, const toolkit::Rectangle& viewport) override {
    Base::update(tree, event, layout, cursor, shell, viewport);
    if (tip_) {
      const std::optional<std::size_t> over = text_slot_at(layout.bounds(), cursor);
      if (std::exchange(tree.state.get<TableLineState>().hovered_text, over) != over) shell.request_redraw();
    }
    if (!on_press_ || shell.is_event_captured() || !toolkit::is_press(event)) return;
    if (!toolkit::event_cursor(event, cursor).is_over(layout.bounds())) return;
    shell.publish(*on_press_);
    shell.capture_event();
  }
  std::unique_ptr<toolkit::Overlay<Message>> overlay(toolkit::Tree& tree, toolkit::Layout layout,
                                                     const toolkit::Metrics& metrics,
                                                     toolkit::Vector translation) override {
    std::unique_ptr<toolkit::Overlay<Message>> cells = Base::overlay(tree, layout, metrics, translation);
    const std::optional<std::size_t> hovered = tree.state.get<TableLineState>().hovered_text;
    if (!tip_ || !hovered || *hovered >= slots_.size()) return cells;
    const Slot& slot = slots_[*hovered];
    const toolkit::Rectangle bounds = layout.bounds();
    const toolkit::Rectangle cell{bounds.x + slot.x, bounds.y, slot.width, bounds.height};
    if (!cell_text_is_cut(metrics, slot.text, toolkit::Font{}, cell.shrunk(slot.padding).width)) return cells;
    std::vector<std::unique_ptr<toolkit::Overlay<Message>>> overlays;
    if (cells) overlays.push_back(std::move(cells));
    overlays.push_back(
        std::make_unique<toolkit::TextTipOverlay<Message>>(slot.text, cell.translated(translation), *tip_));
    return toolkit::OverlayGroup<Message>::make(std::move(overlays));
  }

 private:
  struct Slot {
    float width;  // negative until an element cell without a width is laid out
    int child;    // the element's index, or -1 for a text cell
    std::string text;
    toolkit::Padding padding;
    bool centre_x;
    float x = 0;  // the cell's left edge within the line, set by layout
  };

  float width_;
  std::vector<Slot> slots_;
  std::optional<float> height_;
  toolkit::ContainerStyle (*look_)() = nullptr;
  toolkit::Color text_color_{};
  std::optional<Message> on_press_;
  std::optional<toolkit::tip::TextTip> tip_;

  // The text cell (with a text) under the cursor, if any.
  std::optional<std::size_t> text_slot_at(const toolkit::Rectangle& bounds, toolkit::Cursor cursor) const {
    const auto at = cursor.position_in(bounds);
    if (!at) return std::nullopt;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const Slot& slot = slots_[i];
      if (at->x >= slot.x && at->x < slot.x + slot.width) {
        if (slot.child < 0 && !slot.text.empty()) return i;
        return std::nullopt;
      }
    }
    return std::nullopt;
  }
};

}  // namespace vintrelsheaf
