// Container: one child in a box with padding, alignment of the child inside the box, optional
// maximum sizes, clipping and a look (background, border, shadow, text colour for its content).
#pragma once

#include "toolkit/style.hpp"
#include "toolkit/widgets/background.hpp"
#include "toolkit/widgets/single_child.hpp"

namespace toolkit {

// Wraps one child in a styled box and leaves all geometry to layout::padded. The setters consume a
// temporary and hand it back, so a box is built as one chained expression and is not changed by
// them afterwards. Layout yields a node whose child 0 is the content, and draw relies on that
// index together with tree.children[0]. Drawing runs from the back forwards: the look's box first,
// then the content over it with the text colour the look chose.
template <class Message>
class Container final : public SingleChild<Message> {
  using SingleChild<Message>::content_;

 public:
  // The base is constructed before sizing_, so content_ already owns the element here; the
  // parameter has been moved from and must not be read.
  explicit Container(Element<Message> content)
      : SingleChild<Message>(std::move(content)), sizing_(ContentSizing::around(content_.widget().size())) {}

  // Unset, a side is Shrink unless the content fills it (then as the content); see ContentSizing.
  Container width(Length w) && {
    sizing_.set_width(w);
    return std::move(*this);
  }
  Container height(Length h) && {
    sizing_.set_height(h);
    return std::move(*this);
  }
  Container max_width(float w) && {
    max_width_ = w;
    return std::move(*this);
  }
  Container max_height(float h) && {
    max_height_ = h;
    return std::move(*this);
  }
  Container padding(Padding p) && {
    padding_ = p;
    return std::move(*this);
  }
  Container align_x(Alignment a) && {
    align_x_ = a;
    return std::move(*this);
  }
  Container align_y(Alignment a) && {
    align_y_ = a;
    return std::move(*this);
  }
  Container center_x() && {
    align_x_ = Alignment::Center;
    return std::move(*this);
  }
  Container center_y() && {
    align_y_ = Alignment::Center;
    return std::move(*this);
  }
  Container center() && {
    align_x_ = align_y_ = Alignment::Center;
    return std::move(*this);
  }
  Container clip(bool c) && {
    clip_ = c;
    return std::move(*this);
  }
  // The function is kept, not its result: draw calls it with the current theme each time, so the
  // look follows a theme change.
  template <class F>
  Container style(F f) && {
    style_ = make_style<ContainerStyle>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const override { return sizing_.sizing(); }
  Node layout(Tree& tree, const Metrics& metrics, const Limits& limits) override {
    // The caps tighten the parent's limits before the padding is dealt with.
    return layout::padded(limits.max_width(max_width_).max_height(max_height_), sizing_.width(), sizing_.height(),
                          padding_, align_x_, align_y_,
                          [&](const Limits& l) { return content_.widget().layout(tree.children[0], metrics, l); });
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    const Rectangle bounds = layout.bounds();
    // Returning here skips the content too, even where it would reach outside the box.
    if (!bounds.intersects(viewport)) return;
    const ContainerStyle look = style_(theme);
    draw_background(renderer, bounds, look);
    // A look without a text colour passes on the inherited one, so a colour set further out
    // reaches through plain containers.
    const InheritedStyle inner{look.text_color.value_or(style.text_color)};
    if (clip_) {
      // The same rectangle cuts the painting and becomes the content's viewport, so descendants
      // can skip what is cut off. With a box spanning x 0 to 200 and a viewport ending at 120,
      // both end at 120.
      const Rectangle clipped = bounds.intersection(viewport);
      renderer.with_layer(clipped, [&] {
        content_.widget().draw(tree.children[0], renderer, theme, inner, layout.child(0), cursor, clipped);
      });
    } else {
      content_.widget().draw(tree.children[0], renderer, theme, inner, layout.child(0), cursor, viewport);
    }
  }

 private:
  ContentSizing sizing_;
  float max_width_ = INFINITE;
  float max_height_ = INFINITE;
  Padding padding_{};
  Alignment align_x_ = Alignment::Start;
  Alignment align_y_ = Alignment::Start;
  bool clip_ = false;
  StyleFn<ContainerStyle> style_ = default_style::container;
};

template <class Message, class Content>
Container<Message> container(Content&& content) {
  return Container<Message>(Element<Message>(std::forward<Content>(content)));
}

}  // namespace toolkit
