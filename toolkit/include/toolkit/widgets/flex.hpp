// Row and Column: children side by side or one under the other, with spacing between them,
// padding around them and an alignment across the axis. Shrink and Fixed children take their
// room first; Fill and FillPortion children share the rest by their portions.
#pragma once

#include "toolkit/widgets/child_list.hpp"

namespace toolkit {

// Arranges a list of children along the axis fixed by AXIS, so rows and columns share one
// implementation. Each child's size is folded into sizing_ when it joins the list, and layout
// later passes the result, the spacing and the padding to layout::flex. An index means the same
// child in children_, in tree.children and among the layout's child nodes, so the three must keep
// one order. Events, operations and overlays go through the base's loops unchanged; only sizing,
// layout and drawing are defined here.
template <class Message, layout::Axis AXIS>
class Flex final : public ChildList<Message> {
  using ChildList<Message>::children_;

 public:
  Flex() = default;
  // Reads children_ rather than the parameter, which the base has already emptied by moving from
  // it.
  explicit Flex(std::vector<Element<Message>> children) : ChildList<Message>(std::move(children)) {
    for (const auto& child : children_) sizing_.include(child.widget().size());
  }

  template <class Child>
  Flex push(Child&& child) && {
    add(std::forward<Child>(child));
    return std::move(*this);
  }
  // Works on a named Flex, for adding children in a loop, where push needs a temporary. Appending
  // and folding in the size happen together; a child put into children_ alone would be laid out
  // but not counted in sizing_.
  template <class Child>
  void add(Child&& child) {
    sizing_.include(children_.emplace_back(std::forward<Child>(child)).widget().size());
  }
  Flex spacing(float s) && {
    spacing_ = s;
    return std::move(*this);
  }
  Flex padding(Padding p) && {
    padding_ = p;
    return std::move(*this);
  }
  // Unset, a side is Shrink unless a child fills it (then Fill); see ContentSizing.
  Flex width(Length w) && {
    sizing_.set_width(w);
    return std::move(*this);
  }
  Flex height(Length h) && {
    sizing_.set_height(h);
    return std::move(*this);
  }
  Flex max_width(float w) && {
    max_width_ = w;
    return std::move(*this);
  }
  // Across the axis: vertical alignment in a row, horizontal in a column.
  Flex align(Alignment a) && {
    align_ = a;
    return std::move(*this);
  }
  // Exists only for rows, as align_x does only for columns, so naming the main axis fails to
  // compile. Both set the same field as align, and the last call wins.
  Flex align_y(Alignment a) && requires(AXIS == layout::Axis::Horizontal) {
    align_ = a;
    return std::move(*this);
  }
  Flex align_x(Alignment a) && requires(AXIS == layout::Axis::Vertical) {
    align_ = a;
    return std::move(*this);
  }
  Flex clip(bool c) && {
    clip_ = c;
    return std::move(*this);
  }

  std::size_t child_count() const { return children_.size(); }

  Sizing size() const override { return sizing_.sizing(); }
  Node layout(Tree& tree, const Metrics& metrics, const Limits& limits) override {
    // layout::flex gets two callbacks because it needs the children's sizing rules apart from
    // their layout: shares for filling children depend on what the others take. The second
    // callback pairs child i with its own state tree.
    return layout::flex(
        AXIS, limits.max_width(max_width_), sizing_.width(), sizing_.height(), padding_, spacing_, align_,
        children_.size(), [&](std::size_t i) { return children_[i].widget().size(); },
        [&](std::size_t i, const Limits& l) { return children_[i].widget().layout(tree.children[i], metrics, l); });
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    const Rectangle bounds = layout.bounds();
    if (!bounds.intersects(viewport)) return;
    // Without clipping the children see the whole viewport and may paint beyond the bounds.
    const Rectangle inner = clip_ ? bounds.intersection(viewport) : viewport;
    if (clip_) renderer.start_layer(inner);
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const Layout child = layout.child(i);
      // Skips one child but goes on, keeping i in step with the trees and nodes. In a column seen
      // through y 100 to 200, a child at 0 to 40 is passed over and one at 90 to 130 is drawn
      // whole.
      if (!child.bounds().intersects(inner)) continue;
      children_[i].widget().draw(tree.children[i], renderer, theme, style, child, cursor, inner);
    }
    // Must match the start_layer above, so nothing in the loop may return early.
    if (clip_) renderer.end_layer();
  }

 private:
  float spacing_ = 0;
  Padding padding_{};
  ContentSizing sizing_;
  float max_width_ = INFINITE;
  Alignment align_ = Alignment::Start;
  bool clip_ = false;
};

template <class Message>
using Row = Flex<Message, layout::Axis::Horizontal>;
template <class Message>
using Column = Flex<Message, layout::Axis::Vertical>;

template <class Message, class... Children>
Row<Message> row(Children&&... children) {
  return Row<Message>(elements<Message>(std::forward<Children>(children)...));
}
// For a list built at run time. Message can be deduced from the vector here, while the overload
// above needs it spelled out.
template <class Message>
Row<Message> row(std::vector<Element<Message>> children) {
  return Row<Message>(std::move(children));
}
template <class Message, class... Children>
Column<Message> column(Children&&... children) {
  return Column<Message>(elements<Message>(std::forward<Children>(children)...));
}
template <class Message>
Column<Message> column(std::vector<Element<Message>> children) {
  return Column<Message>(std::move(children));
}

}  // namespace toolkit
