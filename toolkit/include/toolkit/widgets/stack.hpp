// Stack: children drawn on top of each other in order, all at the stack's top-left corner.
// The stack is as large as its largest child; the topmost layers see events first.
#pragma once

#include "toolkit/widgets/child_list.hpp"

#include <algorithm>

namespace toolkit {

// Lays every layer out in the same room and gives the stack the largest width and the largest
// height found among them. The constructor folds each layer's size rules into one ContentSizing,
// which size and layout both read, so a side set by width or height counts in both. Drawing runs
// from the first child to the last, while events and the pointer's shape are asked for from the
// last to the first.
template <class Message>
class Stack final : public ChildList<Message> {
  using ChildList<Message>::children_;

 public:
  explicit Stack(std::vector<Element<Message>> children) : ChildList<Message>(std::move(children)) {
    // Reads the member, because the parameter of nearly the same name has already been moved from.
    for (const auto& child : children_) sizing_.include(child.widget().size());
  }

  // Unset, a side is Shrink unless a layer fills it (then Fill); see ContentSizing.
  Stack width(Length w) && {
    sizing_.set_width(w);
    return std::move(*this);
  }
  Stack height(Length h) && {
    sizing_.set_height(h);
    return std::move(*this);
  }

  Sizing size() const override { return sizing_.sizing(); }
  Node layout(Tree& tree, const Metrics& metrics, const Limits& outer) override {
    const Length width = sizing_.width(), height = sizing_.height();
    const Limits limits = outer.width(width).height(height);
    std::vector<Node> nodes;
    nodes.reserve(children_.size());
    Size largest{0, 0};
    for (std::size_t i = 0; i < children_.size(); ++i) {
      // Nodes are pushed in child order, so index i means the same layer in children_,
      // tree.children and layout.child(i).
      nodes.push_back(children_[i].widget().layout(tree.children[i], metrics, limits.loose()));
      // Each axis is taken by itself: layers of 100x20 and 40x60 give 100x60, a size neither has.
      largest = {std::max(largest.width, nodes.back().size.width),
                 std::max(largest.height, nodes.back().size.height)};
    }
    return Node(limits.resolve(width, height, largest), std::move(nodes));
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    for (std::size_t i = 0; i < children_.size(); ++i)
      children_[i].widget().draw(tree.children[i], renderer, theme, style, layout.child(i), cursor, viewport);
  }
  // The topmost layer first.
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    for (std::size_t i = children_.size(); i-- > 0;)
      children_[i].widget().update(tree.children[i], event, layout.child(i), cursor, shell, viewport);
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                     const Rectangle& viewport) const override {
    for (std::size_t i = children_.size(); i-- > 0;) {
      const auto m = children_[i].widget().mouse_interaction(tree.children[i], layout.child(i), cursor, viewport);
      // A layer answering None lets the one beneath it decide.
      if (m != MouseInteraction::None) return m;
    }
    return MouseInteraction::None;
  }

 private:
  ContentSizing sizing_;
};

template <class Message, class... Children>
Stack<Message> stack(Children&&... children) {
  // The last argument ends up on top.
  return Stack<Message>(elements<Message>(std::forward<Children>(children)...));
}

}  // namespace toolkit
