// How a widget wants to be sized along one axis (Length) and how content is placed inside the
// room it gets (Alignment).
#pragma once

#include <cstdint>

namespace toolkit {

class Length {
 public:
  enum class Kind : std::uint8_t { Fill, FillPortion, Shrink, Fixed };

  static constexpr Length fill() { return {Kind::Fill, 1}; }
  static constexpr Length fill_portion(std::uint16_t portion) { return {Kind::FillPortion, float(portion)}; }
  static constexpr Length shrink() { return {Kind::Shrink, 0}; }
  static constexpr Length fixed(float pixels) { return {Kind::Fixed, pixels}; }

  constexpr Length() = default;                                           // Shrink
  constexpr Length(float pixels) : kind_(Kind::Fixed), value_(pixels) {}  // NOLINT: a number is Fixed

  constexpr Kind kind() const { return kind_; }
  constexpr bool is_fill() const { return fill_factor() != 0; }
  // The share of the remaining room this length claims: 0 for Shrink and Fixed.
  constexpr std::uint16_t fill_factor() const {
    switch (kind_) {
      case Kind::Fill: return 1;
      case Kind::FillPortion: return std::uint16_t(value_);
      default: return 0;
    }
  }
  constexpr float fixed_value() const { return kind_ == Kind::Fixed ? value_ : 0; }
  friend constexpr bool operator==(const Length&, const Length&) = default;

 private:
  constexpr Length(Kind kind, float value) : kind_(kind), value_(value) {}
  Kind kind_ = Kind::Shrink;
  float value_ = 0;
};

inline constexpr Length Fill = Length::fill();
inline constexpr Length Shrink = Length::shrink();
constexpr Length FillPortion(std::uint16_t portion) { return Length::fill_portion(portion); }
constexpr Length Fixed(float pixels) { return Length::fixed(pixels); }

// The width and height rules of a widget.
struct Sizing {
  Length width;
  Length height;
  friend constexpr bool operator==(const Sizing&, const Sizing&) = default;
};

// The width and height of a container, each either set by the view or taken from the content:
// a side the view leaves unset is Shrink unless content fills that side, and then the container
// fills it too. So "a column of rows that fill the width" fills the width without every level
// saying so, and a Fill child never gets the nothing that a shrinking parent has to share.
// A side set to Shrink stays Shrink: its filling children share what the others settle on.
class ContentSizing {
 public:
  constexpr ContentSizing() = default;
  // Around one child: an unset side takes the child's length where it fills (its portion too).
  static constexpr ContentSizing around(Sizing content) {
    ContentSizing s;
    if (content.width.is_fill()) s.sizing_.width = content.width;
    if (content.height.is_fill()) s.sizing_.height = content.height;
    return s;
  }
  // One more child of a list: an unset side fills once any child fills it.
  constexpr void include(Sizing child) {
    if (!width_set_ && child.width.is_fill()) sizing_.width = Length::fill();
    if (!height_set_ && child.height.is_fill()) sizing_.height = Length::fill();
  }
  constexpr void set_width(Length w) { sizing_.width = w, width_set_ = true; }
  constexpr void set_height(Length h) { sizing_.height = h, height_set_ = true; }

  constexpr Length width() const { return sizing_.width; }
  constexpr Length height() const { return sizing_.height; }
  constexpr const Sizing& sizing() const { return sizing_; }

 private:
  Sizing sizing_{};
  bool width_set_ = false;
  bool height_set_ = false;
};

enum class Alignment : std::uint8_t { Start, Center, End };

// Offset of an item of length `item` inside room of length `space` under an alignment.
constexpr float align_offset(Alignment alignment, float space, float item) {
  switch (alignment) {
    case Alignment::Center: return (space - item) / 2;
    case Alignment::End: return space - item;
    default: return 0;
  }
}

}  // namespace toolkit
