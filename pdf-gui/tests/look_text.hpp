/*
 * Turns toolkit style records into strings, one overload of the same name per record type. The
 * overloads for widget styles build their line from those for colour, optional colour, border and
 * shadow, so a part reads alike in whichever style holds it. They keep no state, and being inline
 * they can be included by several test sources.
 */
#pragma once
// Whole look records as one line of text each, so that a test compares every field of a look at
// once and a failure shows which field differs. Colours print as their four components.

#include <optional>
#include <sstream>
#include <string>

#include "toolkit/style.hpp"

namespace vintrelsheaf::look_text {

// Nine significant digits are enough to tell apart two floats that differ at all, so unequal
// components do not print alike.
inline std::string text(const toolkit::Color& c) {
  std::ostringstream out;
  out.precision(9);
  out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  return out.str();
}

// Must stay below the plain colour overload. Above it, text(*c) would find just this function,
// wrap the colour in an optional again and recurse without end.
inline std::string text(const std::optional<toolkit::Color>& c) { return c ? text(*c) : "none"; }

// Radii run clockwise from the top left, so a box rounded at the top alone by 4 ends in "r
// 4/4/0/0".
inline std::string text(const toolkit::Border& b) {
  std::ostringstream out;
  out << "border " << text(b.color) << " w " << b.width << " r " << b.radius.top_left << "/" << b.radius.top_right
      << "/" << b.radius.bottom_right << "/" << b.radius.bottom_left;
  return out.str();
}

inline std::string text(const toolkit::Shadow& s) {
  std::ostringstream out;
  out << "shadow " << text(s.color) << " at (" << s.offset.x << ", " << s.offset.y << ") blur " << s.blur_radius;
  return out.str();
}

// The snap flag adds words when set and nothing otherwise, so two looks that differ in it alone
// still give different lines.
inline std::string text(const toolkit::ButtonStyle& s) {
  return "background " + text(s.background) + "; text " + text(s.text_color) + "; " + text(s.border) + "; " +
         text(s.shadow) + (s.snap ? "; snapped" : "");
}

inline std::string text(const toolkit::ContainerStyle& s) {
  return "text " + text(s.text_color) + "; background " + text(s.background) + "; " + text(s.border) + "; " +
         text(s.shadow) + (s.snap ? "; snapped" : "");
}

inline std::string text(const toolkit::TextInputStyle& s) {
  return "background " + text(s.background) + "; " + text(s.border) + "; icon " + text(s.icon) + "; placeholder " +
         text(s.placeholder) + "; value " + text(s.value) + "; selection " + text(s.selection);
}

inline std::string text(const toolkit::PickListStyle& s) {
  return "text " + text(s.text_color) + "; placeholder " + text(s.placeholder_color) + "; handle " +
         text(s.handle_color) + "; background " + text(s.background) + "; " + text(s.border);
}

inline std::string text(const toolkit::MenuStyle& s) {
  return "background " + text(s.background) + "; " + text(s.border) + "; text " + text(s.text_color) +
         "; hovered text " + text(s.selected_text_color) + " on " + text(s.selected_background) + "; " +
         text(s.shadow);
}

inline std::string text(const toolkit::CheckboxStyle& s) {
  return "box " + text(s.background) + "; mark " + text(s.icon_color) + "; " + text(s.border) + "; label " +
         text(s.text_color);
}

// The width goes through a stream because std::to_string would print 1 as "1.000000", unlike the
// widths in the border overload.
inline std::string text(const toolkit::RadioStyle& s) {
  std::ostringstream width;
  width << s.border_width;
  return "circle " + text(s.background) + "; dot " + text(s.dot_color) + "; border " + text(s.border_color) + " w " +
         width.str() + "; label " + text(s.text_color);
}

inline std::string text(const toolkit::ProgressBarStyle& s) {
  return "rail " + text(s.background) + "; bar " + text(s.bar) + "; " + text(s.border);
}

}  // namespace vintrelsheaf::look_text
