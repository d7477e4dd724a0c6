// Layout values: Limits (the least and the most room a widget may take), Node (a laid-out box
// with its children, positioned relative to its parent) and Layout (a read-only view of a node
// at its absolute position). Also the flex algorithm shared by rows and columns and the
// helpers that containers use. All values are logical pixels.
#pragma once

#include "toolkit/function_ref.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/length.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkit {

class Limits {
 public:
  constexpr Limits() = default;
  constexpr Limits(Size min, Size max) : min_(min), max_(max) {}
  static constexpr Limits none() { return {{0, 0}, {INFINITE, INFINITE}}; }

  constexpr Size min() const { return min_; }
  constexpr Size max() const { return max_; }

  // A Fixed length pins both bounds (clamped into the current ones); the others leave them.
  Limits width(Length width) const;
  Limits height(Length height) const;
  Limits min_width(float w) const;
  Limits max_width(float w) const;
  Limits min_height(float h) const;
  Limits max_height(float h) const;
  // Both bounds reduced by the given amount, never below zero.
  Limits shrink(Size by) const;
  Limits shrink(const Padding& p) const { return shrink(Size{p.horizontal(), p.vertical()}); }
  // The same maximum with no minimum.
  Limits loose() const { return {{0, 0}, max_}; }
  // The size a widget of these rules takes when its content wants `intrinsic`: Fill takes
  // the maximum (unless it is unbounded), Fixed its value, Shrink the content; all clamped.
  Size resolve(Length width, Length height, Size intrinsic) const;

  friend constexpr bool operator==(const Limits&, const Limits&) = default;

 private:
  Size min_{0, 0};
  Size max_{INFINITE, INFINITE};
};

// A laid-out box: its size, its position inside its parent and its children.
struct Node {
  Size size{};
  Point position{};
  std::vector<Node> children;

  Node() = default;
  explicit Node(Size s) : size(s) {}
  Node(Size s, std::vector<Node> c) : size(s), children(std::move(c)) {}

  Rectangle bounds() const { return Rectangle::from(position, size); }
  Node&& move_to(Point p) && {
    position = p;
    return std::move(*this);
  }
  Node& move_to(Point p) & {
    position = p;
    return *this;
  }
  Node& translate(Vector v) {
    position = position + v;
    return *this;
  }
  // Moves the node inside `space` (starting at its current position) by the alignments.
  Node& align(Alignment horizontal, Alignment vertical, Size space);
};

// A node seen at its absolute position (in the coordinates its widget tree is laid out in).
class Layout {
 public:
  explicit Layout(const Node& node, Vector offset = {}) : node_(&node), offset_(offset) {}

  Point position() const { return node_->position + offset_; }
  Rectangle bounds() const { return Rectangle::from(position(), node_->size); }
  const Node& node() const { return *node_; }
  std::size_t child_count() const { return node_->children.size(); }
  // The child at `index`, which must exist.
  Layout child(std::size_t index) const { return Layout(node_->children[index], Vector{position().x, position().y}); }
  // The same layout moved by a vector (used by overlays placed relative to a translation).
  Layout translated(Vector v) const { return Layout(*node_, offset_ + v); }

 private:
  const Node* node_;
  Vector offset_;
};

// ---- Limits, inline: layout calls these for every widget ----------------------------------

namespace detail {
inline float clamp_to(float value, float lo, float hi) { return std::max(lo, std::min(value, hi)); }
}  // namespace detail

inline Limits Limits::width(Length width) const {
  if (width.kind() != Length::Kind::Fixed) return *this;
  float w = detail::clamp_to(width.fixed_value(), min_.width, max_.width);
  return {{w, min_.height}, {w, max_.height}};
}

inline Limits Limits::height(Length height) const {
  if (height.kind() != Length::Kind::Fixed) return *this;
  float h = detail::clamp_to(height.fixed_value(), min_.height, max_.height);
  return {{min_.width, h}, {max_.width, h}};
}

inline Limits Limits::min_width(float w) const {
  float mw = detail::clamp_to(w, min_.width, max_.width);
  return {{mw, min_.height}, max_};
}

inline Limits Limits::max_width(float w) const {
  float mw = detail::clamp_to(w, min_.width, max_.width);
  return {min_, {mw, max_.height}};
}

inline Limits Limits::min_height(float h) const {
  float mh = detail::clamp_to(h, min_.height, max_.height);
  return {{min_.width, mh}, max_};
}

inline Limits Limits::max_height(float h) const {
  float mh = detail::clamp_to(h, min_.height, max_.height);
  return {min_, {max_.width, mh}};
}

inline Limits Limits::shrink(Size by) const {
  return {{std::max(min_.width - by.width, 0.f), std::max(min_.height - by.height, 0.f)},
          {std::max(max_.width - by.width, 0.f), std::max(max_.height - by.height, 0.f)}};
}

inline Size Limits::resolve(Length width, Length height, Size intrinsic) const {
  auto one = [](Length length, float lo, float hi, float content) {
    switch (length.kind()) {
      case Length::Kind::Fill:
      case Length::Kind::FillPortion:
        if (!std::isinf(hi)) return hi;
        return detail::clamp_to(content, lo, hi);
      case Length::Kind::Fixed: return detail::clamp_to(length.fixed_value(), lo, hi);
      case Length::Kind::Shrink: break;
    }
    return detail::clamp_to(content, lo, hi);
  };
  return {one(width, min_.width, max_.width, intrinsic.width),
          one(height, min_.height, max_.height, intrinsic.height)};
}

namespace layout {

enum class Axis : std::uint8_t { Horizontal, Vertical };

// Lays out `count` children along an axis: Shrink and Fixed children first, then the
// remaining room shared by Fill and FillPortion children by their portions. `align` places
// children across the axis.
Node flex(Axis axis, const Limits& limits, Length width, Length height, const Padding& padding, float spacing,
          Alignment align, std::size_t count, FunctionRef<Sizing(std::size_t)> sizing,
          FunctionRef<Node(std::size_t, const Limits&)> layout_child);

// A box around one child: the child laid out inside the padding with loose limits and placed by
// the alignments; the box resolved from its own rules and the child's size.
Node padded(const Limits& limits, Length width, Length height, const Padding& padding, Alignment align_x,
            Alignment align_y, FunctionRef<Node(const Limits&)> layout_child);

// A leaf of the given rules whose content wants `intrinsic`.
Node atomic(const Limits& limits, Length width, Length height, Size intrinsic);

}  // namespace layout
}  // namespace toolkit
