// ChildList: the base of widgets over a list of child elements, each laid out as the child node
// of the same position. It keeps one child tree per element and forwards the tree operations
// to every child in list order (mouse_interaction: the first child that asks for one); the
// overlays of all children show together. A widget overrides what it does otherwise.
#pragma once

#include "toolkit/element.hpp"
#include "toolkit/overlay_group.hpp"

namespace toolkit {

template <class Message>
class ChildList : public Widget<Message> {
 public:
  std::vector<Tree> children() const override {
    std::vector<Tree> c;
    c.reserve(children_.size());
    for (const auto& e : children_) c.push_back(Tree::of(e.widget()));
    return c;
  }
  void diff(Tree& tree) const override { tree.diff_children(children_); }
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    for (std::size_t i = 0; i < children_.size(); ++i)
      children_[i].widget().operate(tree.children[i], layout.child(i), operation);
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    for (std::size_t i = 0; i < children_.size(); ++i)
      children_[i].widget().update(tree.children[i], event, layout.child(i), cursor, shell, viewport);
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                     const Rectangle& viewport) const override {
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const auto m = children_[i].widget().mouse_interaction(tree.children[i], layout.child(i), cursor, viewport);
      if (m != MouseInteraction::None) return m;
    }
    return MouseInteraction::None;
  }
  std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                            Vector translation) override {
    return children_overlay(children_, tree, layout, metrics, translation);
  }

 protected:
  ChildList() = default;
  explicit ChildList(std::vector<Element<Message>> children) : children_(std::move(children)) {}

  std::vector<Element<Message>> children_;
};

}  // namespace toolkit
