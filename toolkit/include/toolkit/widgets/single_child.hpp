// SingleChild and Wrapper: bases for widgets around one content element. They keep the
// content's tree as the widget's only child tree and forward the tree operations (operate,
// update, mouse_interaction, overlay) to the content; a widget overrides those where it adds
// behaviour, and may call the base's forwarding from its own.
#pragma once

#include "toolkit/element.hpp"

#include <cstdint>

namespace toolkit {

// Where the content's layout lies in the widget's: as the widget's only child node (a box
// around the content) or as the widget's own node (the content in the widget's place).
enum class ContentNode : std::uint8_t { Child, Same };

template <class Message, ContentNode NODE = ContentNode::Child>
class SingleChild : public Widget<Message> {
 public:
  std::vector<Tree> children() const override {
    std::vector<Tree> c;
    c.push_back(Tree::of(content_.widget()));
    return c;
  }
  void diff(Tree& tree) const override { tree.diff_children(std::span<const Element<Message>>(&content_, 1)); }
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    content_.widget().operate(tree.children[0], content_layout(layout), operation);
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    content_.widget().update(tree.children[0], event, content_layout(layout), cursor, shell, viewport);
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                     const Rectangle& viewport) const override {
    return content_.widget().mouse_interaction(tree.children[0], content_layout(layout), cursor, viewport);
  }
  std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                            Vector translation) override {
    return content_.widget().overlay(tree.children[0], content_layout(layout), metrics, translation);
  }

 protected:
  explicit SingleChild(Element<Message> content) : content_(std::move(content)) {}

  // The content's layout within the widget's layout.
  static Layout content_layout(Layout layout) {
    if constexpr (NODE == ContentNode::Child) return layout.child(0);
    else return layout;
  }

  Element<Message> content_;
};

// A widget in its content's place: the content's size, layout and drawing, with the widget's
// own behaviour in the tree operations it overrides.
template <class Message>
class Wrapper : public SingleChild<Message, ContentNode::Same> {
 public:
  Sizing size() const override { return this->content_.widget().size(); }
  Node layout(Tree& tree, const Metrics& metrics, const Limits& limits) override {
    return this->content_.widget().layout(tree.children[0], metrics, limits);
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    this->content_.widget().draw(tree.children[0], renderer, theme, style, layout, cursor, viewport);
  }

 protected:
  explicit Wrapper(Element<Message> content) : SingleChild<Message, ContentNode::Same>(std::move(content)) {}
};

}  // namespace toolkit
