#pragma once
// TableLine: one line of a file table (the header or a row): its cells side by side, each after a
// 1-px separator, with a last separator after the final cell, in the table's rule colour. A body
// line also draws its look (selected, striped or plain) behind the cells and publishes its press
// message for a press that no cell took for itself.

#include <optional>

#include "app/theme_palette.hpp"
#include "toolkit/style.hpp"
#include "toolkit/widgets/background.hpp"
#include "toolkit/widgets/child_list.hpp"

namespace vintrelsheaf {

inline constexpr float table_separator = 1;

template <class Message>
class TableLine final : public toolkit::ChildList<Message> {
  using Base = toolkit::ChildList<Message>;
  using Base::children_;

 public:
  TableLine(std::vector<toolkit::Element<Message>> cells, float width)
      : Base(std::move(cells)), width_(width) {}

  // A fixed height; without one the line is as high as its tallest cell.
  TableLine height(float h) && { height_ = h; return std::move(*this); }
  // The look drawn behind the cells, read when the line is drawn.
  TableLine style(toolkit::ContainerStyle (*look)()) && { look_ = look; return std::move(*this); }
  TableLine on_press(Message m) && { on_press_ = std::move(m); return std::move(*this); }

  toolkit::Sizing size() const override {
    return {toolkit::Fixed(width_), height_ ? toolkit::Length(toolkit::Fixed(*height_)) : toolkit::Shrink};
  }
  toolkit::Node layout(toolkit::Tree& tree, const toolkit::Metrics& metrics, const toolkit::Limits& limits) override {
    const float max_height = height_.value_or(limits.max().height);
    std::vector<toolkit::Node> nodes;
    nodes.reserve(children_.size());
    float x = table_separator;
    float tallest = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      toolkit::Node node = children_[i].widget().layout(
          tree.children[i], metrics, toolkit::Limits({0, 0}, {toolkit::INFINITE, max_height}));
      node.position = {x, 0};
      x += node.size.width + table_separator;
      tallest = std::max(tallest, node.size.height);
      nodes.push_back(std::move(node));
    }
    const float height = height_.value_or(tallest);
    for (toolkit::Node& node : nodes) node.position.y = (height - node.size.height) / 2;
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
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const toolkit::Layout cell = layout.child(i);
      const toolkit::Rectangle cell_bounds = cell.bounds();
      if (cell_bounds.x > viewport.right()) break;
      if (cell_bounds.right() + table_separator >= viewport.x) {
        if (cell_bounds.intersects(viewport))
          children_[i].widget().draw(tree.children[i], renderer, theme, style, cell, cursor, viewport);
        separator(cell_bounds.right());
      }
    }
  }
  void update(toolkit::Tree& tree, const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell, const toolkit::Rectangle& viewport) override {
    Base::update(tree, event, layout, cursor, shell, viewport);
    if (!on_press_ || shell.is_event_captured() || !toolkit::is_press(event)) return;
    if (!toolkit::event_cursor(event, cursor).is_over(layout.bounds())) return;
    shell.publish(*on_press_);
    shell.capture_event();
  }

 private:
  float width_;
  std::optional<float> height_;
  toolkit::ContainerStyle (*look_)() = nullptr;
  std::optional<Message> on_press_;
};

}  // namespace vintrelsheaf
