// Text: one paragraph in a font, size, line height and colour (inherited from the parent when
// none is set), wrapped by words unless told otherwise, aligned inside the room it gets.
#pragma once

#include "toolkit/widget.hpp"

#include <string>

namespace toolkit {

class Text {
 public:
  explicit Text(std::string content) : content_(std::move(content)) {}

  Text size(float pixels) && {
    size_ = pixels;
    return std::move(*this);
  }
  Text line_height(LineHeight lh) && {
    line_height_ = lh;
    return std::move(*this);
  }
  Text font(Font f) && {
    font_ = f;
    return std::move(*this);
  }
  Text width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  Text height(Length h) && {
    height_ = h;
    return std::move(*this);
  }
  Text align_x(Alignment a) && {
    align_x_ = a;
    return std::move(*this);
  }
  Text align_y(Alignment a) && {
    align_y_ = a;
    return std::move(*this);
  }
  Text center() && {
    align_x_ = align_y_ = Alignment::Center;
    return std::move(*this);
  }
  Text wrapping(Wrapping w) && {
    wrapping_ = w;
    return std::move(*this);
  }
  Text color(Color c) && {
    color_ = c;
    return std::move(*this);
  }
  Text color(std::optional<Color> c) && {
    color_ = c;
    return std::move(*this);
  }

  const std::string& content() const { return content_; }
  Sizing size() const { return {width_, height_}; }
  Node layout(const Metrics& metrics, const Limits& limits) const;
  void draw(Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout, Cursor cursor,
            const Rectangle& viewport) const;
  // The paragraph this text lays out, within the given room.
  Paragraph paragraph(Size bounds) const;

 private:
  std::string content_;
  float size_ = default_text_size();
  LineHeight line_height_{};
  Font font_{};
  Length width_ = Shrink;
  Length height_ = Shrink;
  Alignment align_x_ = Alignment::Start;
  Alignment align_y_ = Alignment::Start;
  Wrapping wrapping_ = Wrapping::Word;
  std::optional<Color> color_;
};

inline Text text(std::string content) { return Text(std::move(content)); }

}  // namespace toolkit
