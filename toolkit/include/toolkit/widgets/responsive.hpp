// Responsive: content that a function builds from the size the element gets at layout time,
// rebuilt whenever that size changes. The content's widget states are kept between rebuilds
// like any other child's. Fills both directions unless told otherwise.
#pragma once

#include "toolkit/element.hpp"

#include <cmath>
#include <functional>
#include <optional>

namespace toolkit {

template <class Message>
class Responsive final : public Widget<Message> {
 public:
  explicit Responsive(std::function<Element<Message>(Size)> view) : view_(std::move(view)) {}

  Responsive width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  Responsive height(Length h) && {
    height_ = h;
    return std::move(*this);
  }

  Sizing size() const override { return {width_, height_}; }
  Node layout(Tree& tree, const Metrics& metrics, const Limits& outer) override {
    const Limits limits = outer.width(width_).height(height_);
    const Size size = limits.resolve(width_, height_, limits.max());
    if (!content_ || size != built_for_) {
      content_.emplace(view_(size));
      built_for_ = size;
    }
    if (tree.children.empty()) tree.children.push_back(Tree::of(content_->widget()));
    else tree.children[0].diff(content_->widget());
    std::vector<Node> children;
    children.push_back(content_->widget().layout(tree.children[0], metrics, Limits({0, 0}, size)));
    // In unbounded room (a scrollable's direction) the content decides that side.
    const Size own{std::isinf(size.width) ? children[0].size.width : size.width,
                   std::isinf(size.height) ? children[0].size.height : size.height};
    return Node(own, std::move(children));
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    if (!content_ || tree.children.empty()) return;
    content_->widget().draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
  }
  // The content's tree is made at layout time; on a rebuild the old one is kept so that its
  // states carry over to the new content.
  std::vector<Tree> children() const override { return {}; }
  void diff(Tree&) const override {}
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    if (content_ && !tree.children.empty()) content_->widget().operate(tree.children[0], layout.child(0), operation);
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    if (content_ && !tree.children.empty())
      content_->widget().update(tree.children[0], event, layout.child(0), cursor, shell, viewport);
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                     const Rectangle& viewport) const override {
    if (!content_ || tree.children.empty()) return MouseInteraction::None;
    return content_->widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
  }
  std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                            Vector translation) override {
    if (!content_ || tree.children.empty()) return nullptr;
    return content_->widget().overlay(tree.children[0], layout.child(0), metrics, translation);
  }

 private:
  std::function<Element<Message>(Size)> view_;
  Length width_ = Fill;
  Length height_ = Fill;
  std::optional<Element<Message>> content_;
  Size built_for_{};
};

template <class Message, class F>
Responsive<Message> responsive(F view) {
  return Responsive<Message>(std::function<Element<Message>(Size)>(std::move(view)));
}

}  // namespace toolkit
