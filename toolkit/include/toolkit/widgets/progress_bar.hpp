// ProgressBar: a rail with a bar that covers the share of the rail that the value takes in
// its range (clamped). Fills the width and is 30 pixels high unless told otherwise.
#pragma once

#include "toolkit/style.hpp"
#include "toolkit/widget.hpp"

namespace toolkit {

class ProgressBar {
 public:
  ProgressBar(float min, float max, float value) : min_(min), max_(max), value_(value) {}

  ProgressBar width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  ProgressBar height(Length h) && {
    height_ = h;
    return std::move(*this);
  }
  template <class F>
  ProgressBar style(F f) && {
    style_ = make_style<ProgressBarStyle>(std::move(f));
    return std::move(*this);
  }

  // The covered share of the rail, from 0 to 1.
  float fraction() const;
  Sizing size() const { return {width_, height_}; }
  Node layout(const Metrics&, const Limits& limits) const { return layout::atomic(limits, width_, height_, {0, 0}); }
  void draw(Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout, Cursor,
            const Rectangle& viewport) const;

 private:
  float min_, max_, value_;
  Length width_ = Fill;
  Length height_ = Fixed(30);
  StyleFn<ProgressBarStyle> style_ = default_style::progress_bar;
};

inline ProgressBar progress_bar(float min, float max, float value) { return ProgressBar(min, max, value); }

}  // namespace toolkit
