// Rule: a horizontal or vertical line of a given thickness that fills the other direction,
// drawn in its style's colour and snapped to whole pixels by default.
#pragma once

#include "toolkit/style.hpp"
#include "toolkit/widget.hpp"

namespace toolkit {

class Rule {
 public:
  static Rule horizontal(float thickness) { return Rule(true, thickness); }
  static Rule vertical(float thickness) { return Rule(false, thickness); }

  template <class F>
  Rule style(F f) && {
    style_ = make_style<RuleStyle>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const;
  Node layout(const Metrics&, const Limits& limits) const;
  void draw(Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout, Cursor,
            const Rectangle& viewport) const;

 private:
  Rule(bool horizontal, float thickness) : horizontal_(horizontal), thickness_(thickness) {}
  bool horizontal_;
  float thickness_;
  StyleFn<RuleStyle> style_ = default_style::rule;
};

inline Rule horizontal_rule(float thickness) { return Rule::horizontal(thickness); }
inline Rule vertical_rule(float thickness) { return Rule::vertical(thickness); }

}  // namespace toolkit
