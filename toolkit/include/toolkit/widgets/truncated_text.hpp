// TruncatedText: one line of text that never runs out of its room: where the room is too short
// the text ends with an ellipsis, and a suffix (a sort arrow after a column title) stays whole
// after it. While the text is cut and the pointer is over it, the whole text shows in a tip below
// it (its look set by `tip`). Widths are measured, so whatever fits is shown whole.
#pragma once

#include "toolkit/element.hpp"
#include "toolkit/widgets/tooltip.hpp"

#include <string>

namespace toolkit {

namespace truncated {
struct State {
  bool hovered = false;
};

// The line's look and what it shows in a given width.
struct Line {
  std::string content;
  std::string suffix;
  float size = default_text_size();
  LineHeight line_height{};
  Font font{};

  Paragraph paragraph(std::string_view text) const { return single_line(text, size, line_height, font); }
  // The content as shown in `width` (cut when it must be), followed by the suffix.
  std::string shown(const Metrics& metrics, float width) const;
  bool is_cut(const Metrics& metrics, float width) const;
  float natural_width(const Metrics& metrics) const;
};
}  // namespace truncated

template <class Message>
class TruncatedText final : public Widget<Message> {
 public:
  explicit TruncatedText(std::string content) { line_.content = std::move(content); }

  TruncatedText size(float s) && {
    line_.size = s;
    return std::move(*this);
  }
  TruncatedText line_height(LineHeight lh) && {
    line_.line_height = lh;
    return std::move(*this);
  }
  TruncatedText font(Font f) && {
    line_.font = f;
    return std::move(*this);
  }
  TruncatedText color(Color c) && {
    color_ = c;
    return std::move(*this);
  }
  TruncatedText suffix(std::string s) && {
    line_.suffix = std::move(s);
    return std::move(*this);
  }
  TruncatedText width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  TruncatedText tip(tip::TextTip look) && {
    tip_ = look;
    return std::move(*this);
  }

  Sizing size() const override { return {width_, Shrink}; }
  Node layout(Tree&, const Metrics& metrics, const Limits& limits) override {
    return layout::atomic(limits, width_, Shrink,
                          {line_.natural_width(metrics), line_.line_height.to_pixels(line_.size)});
  }
  void draw(const Tree&, Renderer& renderer, const Theme&, const InheritedStyle& style, Layout layout, Cursor,
            const Rectangle& viewport) const override {
    const Rectangle bounds = layout.bounds();
    if (!bounds.intersects(viewport)) return;
    const std::string shown = line_.shown(renderer.metrics(), bounds.width);
    Paragraph p = line_.paragraph(shown);
    p.bounds = {INFINITE, bounds.height};
    p.align_y = Alignment::Center;
    renderer.fill_text(p, bounds.position(), color_.value_or(style.text_color), bounds.intersection(viewport));
  }
  Tag tag() const override { return Tag::of<truncated::State>(); }
  State state() const override { return State::make<truncated::State>(); }
  void update(Tree& tree, const Event&, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle&) override {
    if (hover_changed(tree.state.get<truncated::State>().hovered, cursor, layout.bounds())) shell.request_redraw();
  }
  std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                            Vector translation) override {
    if (!tree.state.get<truncated::State>().hovered || !line_.is_cut(metrics, layout.bounds().width)) return nullptr;
    return std::make_unique<TextTipOverlay<Message>>(line_.content, layout.bounds().translated(translation), tip_);
  }

 private:
  truncated::Line line_;
  std::optional<Color> color_;
  Length width_ = Fill;
  tip::TextTip tip_{};
};

template <class Message>
TruncatedText<Message> truncated_text(std::string content) {
  return TruncatedText<Message>(std::move(content));
}

}  // namespace toolkit
