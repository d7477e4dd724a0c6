// Space: an empty box of the given width and height rules that draws nothing.
#pragma once

#include "toolkit/widget.hpp"

namespace toolkit {

class Space {
 public:
  Space(Length width, Length height) : width_(width), height_(height) {}

  Space width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  Space height(Length h) && {
    height_ = h;
    return std::move(*this);
  }

  Sizing size() const { return {width_, height_}; }
  Node layout(const Metrics&, const Limits& limits) const { return layout::atomic(limits, width_, height_, {0, 0}); }
  void draw(Renderer&, const Theme&, const InheritedStyle&, Layout, Cursor, const Rectangle&) const {}

 private:
  Length width_;
  Length height_;
};

// Nothing wide and nothing high, until told otherwise.
inline Space space() { return Space(Shrink, Shrink); }
// Takes all the width a row leaves it.
inline Space horizontal_space() { return Space(Fill, Shrink); }
// Takes all the height a column leaves it.
inline Space vertical_space() { return Space(Shrink, Fill); }

}  // namespace toolkit
