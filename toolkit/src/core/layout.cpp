/*
 * Sizes and places child nodes within limits: several in a row or column, one inside padding, or
 * none for a leaf. Each function narrows the limits by its width and height rules, lays out what
 * it holds through a callback, then resolves its own size from the result. In flex the callback
 * runs once per child but not in child order, because filling children wait for the others;
 * positions are set only when all sizes are known.
 */
#include "toolkit/layout.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {

// Adds to the position instead of replacing it, so the caller sets the starting corner first.
Node& Node::align(Alignment horizontal, Alignment vertical, Size space) {
  position.x += align_offset(horizontal, space.width, size.width);
  position.y += align_offset(vertical, space.height, size.height);
  return *this;
}

namespace layout {

namespace {
// Lets flex be written once for both directions: the main axis is the width in a row and the
// height in a column, and `pack` turns a main and cross pair back into a Size.
struct AxisView {
  Axis axis;
  float main(Size s) const { return axis == Axis::Horizontal ? s.width : s.height; }
  float cross(Size s) const { return axis == Axis::Horizontal ? s.height : s.width; }
  Length main(const Sizing& s) const { return axis == Axis::Horizontal ? s.width : s.height; }
  Length cross(const Sizing& s) const { return axis == Axis::Horizontal ? s.height : s.width; }
  Size pack(float main, float cross) const {
    return axis == Axis::Horizontal ? Size{main, cross} : Size{cross, main};
  }
};
}  // namespace

Node flex(Axis axis, const Limits& outer, Length width, Length height, const Padding& padding, float spacing,
          Alignment align, std::size_t count, FunctionRef<Sizing(std::size_t)> sizing,
          FunctionRef<Node(std::size_t, const Limits&)> layout_child) {
  const AxisView a{axis};
  const Limits limits = outer.width(width).height(height).shrink(padding);
  const float total_spacing = count > 1 ? spacing * float(count - 1) : 0.f;
  const float max_cross = a.cross(limits.max());
  // When the container shrinks across the axis, `cross` starts at 0 and grows to the largest
  // child; otherwise it starts at the full room.
  const bool cross_compress = a.cross(Sizing{width, height}).kind() == Length::Kind::Shrink;
  float cross = cross_compress ? 0.f : max_cross;
  // With 300 of room, three children and a spacing of 10, this starts at 280. It can go below zero
  // when children take too much, so it is clamped wherever it is handed on.
  float available = a.main(limits.max()) - total_spacing;
  unsigned fill_sum = 0;

  std::vector<Node> nodes(count);
  // Most rows and columns are small: their rules fit on the stack.
  constexpr std::size_t INLINE = 32;
  Sizing inline_sizes[INLINE];
  std::vector<Sizing> heap_sizes;
  Sizing* sizes = inline_sizes;
  if (count > INLINE) {
    heap_sizes.resize(count);
    sizes = heap_sizes.data();
  }
  // Each child's rules are asked for once and reused by all the passes below.
  for (std::size_t i = 0; i < count; ++i) sizes[i] = sizing(i);

  // Shrink and Fixed children take what they need first.
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned main_fill = a.main(sizes[i]).fill_factor();
    const unsigned cross_fill = a.cross(sizes[i]).fill_factor();
    if (main_fill == 0 && (!cross_compress || cross_fill == 0)) {
      Size max = a.pack(std::max(available, 0.f), max_cross);
      nodes[i] = layout_child(i, Limits({0, 0}, max));
      available -= a.main(nodes[i].size);
      cross = std::max(cross, a.cross(nodes[i].size));
    } else {
      // A child put off only because it fills the cross axis adds 0 here.
      fill_sum += main_fill;
    }
  }
  // In a container that shrinks across the axis, cross-filling children fill the cross size
  // the others settled on.
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned main_fill = a.main(sizes[i]).fill_factor();
    const unsigned cross_fill = a.cross(sizes[i]).fill_factor();
    if (main_fill == 0 && cross_compress && cross_fill != 0) {
      // Main-filling children have not been laid out yet, so their cross sizes do not count
      // towards this limit.
      Size max = a.pack(std::max(available, 0.f), cross);
      nodes[i] = layout_child(i, Limits({0, 0}, max));
      available -= a.main(nodes[i].size);
      cross = std::max(cross, a.cross(nodes[i].size));
    }
  }
  // The rest is shared by the filling children in proportion to their portions.
  const float remaining = std::max(available, 0.f);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned main_fill = a.main(sizes[i]).fill_factor();
    if (main_fill == 0) continue;
    const unsigned cross_fill = a.cross(sizes[i]).fill_factor();
    // With 200 remaining, portions of 1 and 3 get 50 and 150. The sum cannot be 0 here, as this
    // child's own portion is part of it.
    const float max_main = remaining * float(main_fill) / float(fill_sum);
    // A finite share is both minimum and maximum, which holds the child to it. In unlimited room
    // the minimum drops to 0, since no child can be made infinitely large.
    const float min_main = std::isinf(max_main) ? 0.f : max_main;
    const float child_cross = (cross_compress && cross_fill != 0) ? cross : max_cross;
    nodes[i] = layout_child(i, Limits(a.pack(min_main, 0), a.pack(max_main, child_cross)));
    // A cross-filling child of a shrinking container takes the cross size from the others, so it
    // does not get to raise it.
    if (cross_fill == 0 || !cross_compress) cross = std::max(cross, a.cross(nodes[i].size));
  }

  float main = axis == Axis::Horizontal ? padding.left : padding.top;
  const float cross_start = axis == Axis::Horizontal ? padding.top : padding.left;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) main += spacing;
    Node& node = nodes[i];
    Size at = a.pack(main, cross_start);
    node.position = Point{at.width, at.height};
    // Only the cross axis is aligned, against the final `cross`; this is why placing waits until
    // every pass is done.
    if (axis == Axis::Horizontal) node.align(Alignment::Start, align, Size{0, cross});
    else node.align(align, Alignment::Start, Size{cross, 0});
    main += a.main(node.size);
  }
  const float start = axis == Axis::Horizontal ? padding.left : padding.top;
  // `main` began at the leading padding, so that is taken off again; both paddings are added back
  // to the resolved size below.
  const Size intrinsic = a.pack(main - start, cross);
  const Size size = limits.resolve(width, height, intrinsic);
  return Node(Size{size.width + padding.horizontal(), size.height + padding.vertical()}, std::move(nodes));
}

Node padded(const Limits& outer, Length width, Length height, const Padding& padding, Alignment align_x,
            Alignment align_y, FunctionRef<Node(const Limits&)> layout_child) {
  const Limits limits = outer.width(width).height(height);
  // The content comes first because a shrinking box gets its size from it; only then is there a
  // space to align it in.
  Node content = layout_child(limits.shrink(padding).loose());
  const Size size = limits.shrink(padding).resolve(width, height, content.size);
  content.position = Point{padding.left, padding.top};
  content.align(align_x, align_y, size);
  std::vector<Node> children;
  children.push_back(std::move(content));
  return Node(Size{size.width + padding.horizontal(), size.height + padding.vertical()}, std::move(children));
}

Node atomic(const Limits& limits, Length width, Length height, Size intrinsic) {
  const Limits l = limits.width(width).height(height);
  return Node(l.resolve(width, height, intrinsic));
}

}  // namespace layout
}  // namespace toolkit
