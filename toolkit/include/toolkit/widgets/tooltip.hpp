// Tooltip: content that, while the cursor is over it, shows a tip in an overlay above, below,
// left or right of it, `gap` pixels away, inside a box with `padding` around the tip and the
// box's look, moved inside the window where it would leave it. The tip takes no events.
// TextTipOverlay is such a tip made of one text, for widgets that draw their own content (a cut
// text that shows whole in its tip).
#pragma once

#include "toolkit/overlay_group.hpp"
#include "toolkit/style.hpp"
#include "toolkit/widgets/background.hpp"
#include "toolkit/widgets/single_child.hpp"

#include <algorithm>
#include <string>

namespace toolkit {

namespace tip {
enum class Position : std::uint8_t { Top, Bottom, Left, Right };

struct State {
  bool hovered = false;
};

// Where the tip's box (tip plus padding) goes for content at `target` (window coordinates).
Rectangle place(Position position, const Rectangle& target, Size tip, float gap, float padding, bool snap_within,
                Size window);

// The look and place of a text tip.
struct TextTip {
  float text_size = 12;
  LineHeight line_height{};
  Color text_color = Color::black();
  ContainerStyle box{};
  float padding = 8;      // between the box's edge and the text
  float max_width = 480;  // the text wraps beyond it
  Position position = Position::Bottom;
  float gap = 6;
};
}  // namespace tip

template <class Message>
class TextTipOverlay final : public Overlay<Message> {
 public:
  // `target` is the content's place in window coordinates.
  TextTipOverlay(std::string text, Rectangle target, tip::TextTip look)
      : text_(std::move(text)), target_(target), look_(look) {}

  Node layout(const Metrics& metrics, Size window) override {
    const float room = std::max(std::min(look_.max_width, window.width - 2 * look_.padding), 0.f);
    text_size_ = metrics.measure(paragraph({room, INFINITE}));
    const Rectangle box = tip::place(look_.position, target_, text_size_, look_.gap, look_.padding, true, window);
    Node n(box.size());
    n.position = box.position();
    return n;
  }
  void draw(Renderer& renderer, const Theme&, const InheritedStyle&, Layout layout, Cursor) const override {
    draw_background(renderer, layout.bounds(), look_.box);
    const Rectangle inner = layout.bounds().shrunk(Padding(look_.padding));
    Paragraph p = paragraph({text_size_.width + 1, text_size_.height});
    renderer.fill_text(p, inner.position(), look_.text_color, layout.bounds());
  }
  bool is_over(Layout, Point) const override { return false; }

 private:
  Paragraph paragraph(Size bounds) const {
    Paragraph p;
    p.content = text_;
    p.bounds = bounds;
    p.size = look_.text_size;
    p.line_height = look_.line_height;
    p.wrapping = Wrapping::WordOrGlyph;
    return p;
  }

  std::string text_;
  Rectangle target_;
  tip::TextTip look_;
  Size text_size_{};
};

template <class Message>
class TooltipOverlay final : public Overlay<Message> {
 public:
  TooltipOverlay(Widget<Message>& tip, Tree& tree, Rectangle target, tip::Position position, float gap, float padding,
                 bool snap, const StyleFn<ContainerStyle>& style)
      : tip_(&tip),
        tree_(&tree),
        target_(target),
        position_(position),
        gap_(gap),
        padding_(padding),
        snap_(snap),
        style_(&style) {}

  Node layout(const Metrics& metrics, Size window) override {
    const Limits limits = Limits({0, 0}, snap_ ? window : Size{INFINITE, INFINITE}).shrink(Padding(padding_));
    Node content = tip_->layout(*tree_, metrics, limits);
    const Rectangle box = tip::place(position_, target_, content.size, gap_, padding_, snap_, window);
    content.position = Point{padding_, padding_};
    std::vector<Node> children;
    children.push_back(std::move(content));
    Node n(box.size(), std::move(children));
    n.position = box.position();
    return n;
  }
  void draw(Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor) const override {
    const ContainerStyle look = (*style_)(theme);
    draw_background(renderer, layout.bounds(), look);
    const InheritedStyle inner{look.text_color.value_or(style.text_color)};
    tip_->draw(*tree_, renderer, theme, inner, layout.child(0), cursor, layout.bounds());
  }
  bool is_over(Layout, Point) const override { return false; }

 private:
  Widget<Message>* tip_;
  Tree* tree_;
  Rectangle target_;
  tip::Position position_;
  float gap_, padding_;
  bool snap_;
  const StyleFn<ContainerStyle>* style_;
};

template <class Message>
class Tooltip final : public Wrapper<Message> {
  using Base = Wrapper<Message>;
  using Base::content_;

 public:
  Tooltip(Element<Message> content, Element<Message> tip, tip::Position position)
      : Base(std::move(content)), tip_(std::move(tip)), position_(position) {}

  Tooltip gap(float g) && {
    gap_ = g;
    return std::move(*this);
  }
  Tooltip padding(float p) && {
    padding_ = p;
    return std::move(*this);
  }
  Tooltip snap_within_viewport(bool s) && {
    snap_ = s;
    return std::move(*this);
  }
  template <class F>
  Tooltip style(F f) && {
    style_ = make_style<ContainerStyle>(std::move(f));
    return std::move(*this);
  }

  Tag tag() const override { return Tag::of<tip::State>(); }
  State state() const override { return State::make<tip::State>(); }
  // The tip's tree follows the content's; the tip itself is shown only in the overlay.
  std::vector<Tree> children() const override {
    std::vector<Tree> c = Base::children();
    c.push_back(Tree::of(tip_.widget()));
    return c;
  }
  void diff(Tree& tree) const override { tree.diff_children<Message>({&content_, &tip_}); }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    Base::update(tree, event, layout, cursor, shell, viewport);
    if (hover_changed(tree.state.get<tip::State>().hovered, cursor, layout.bounds())) shell.request_redraw();
  }
  std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                            Vector translation) override {
    std::vector<std::unique_ptr<Overlay<Message>>> overlays;
    if (auto inner = Base::overlay(tree, layout, metrics, translation)) overlays.push_back(std::move(inner));
    if (tree.state.get<tip::State>().hovered) {
      overlays.push_back(std::make_unique<TooltipOverlay<Message>>(tip_.widget(), tree.children[1],
                                                                   layout.bounds().translated(translation), position_,
                                                                   gap_, padding_, snap_, style_));
    }
    return OverlayGroup<Message>::make(std::move(overlays));
  }

 private:
  Element<Message> tip_;
  tip::Position position_;
  float gap_ = 0;
  float padding_ = 5;
  bool snap_ = true;
  StyleFn<ContainerStyle> style_ = default_style::container;
};

template <class Message, class Content, class Tip>
Tooltip<Message> tooltip(Content&& content, Tip&& tip, tip::Position position) {
  return Tooltip<Message>(Element<Message>(std::forward<Content>(content)), Element<Message>(std::forward<Tip>(tip)),
                          position);
}

}  // namespace toolkit
