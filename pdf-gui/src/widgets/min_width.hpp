#pragma once
// MinWidth: holds one element at exactly a chosen width, and optionally exactly a chosen height,
// whatever room its parent offers, so that the controls of a column of labelled rows line up. A
// parent narrower than the width gets the full width anyway: the widget overflows rather than
// shrinks. Without a height the widget is as high as its content.

#include <optional>
#include <utility>

#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

namespace min_width {

// The limits the content is laid out in: exactly `width` wide; exactly `height` high when one is
// set, else from nothing up to the parent's maximum height. The parent's width limits play no part.
toolkit::Limits content_limits(float width, std::optional<float> height, const toolkit::Limits& parent);

// The content's layout: the only child of the widget's layout, which the widget's layout always
// creates. Its absence is a broken invariant and throws std::logic_error("min_width child layout").
toolkit::Layout content_layout(toolkit::Layout layout);

}  // namespace min_width

template <class Message>
class MinWidth final : public toolkit::SingleChild<Message> {
  using Base = toolkit::SingleChild<Message>;
  using Base::content_;

 public:
  MinWidth(float width, std::optional<float> height, toolkit::Element<Message> content)
      : Base(std::move(content)), width_(width), height_(height) {}

  toolkit::Sizing size() const override {
    return {toolkit::Fixed(width_), height_ ? toolkit::Fixed(*height_) : content_.widget().size().height};
  }
  toolkit::Node layout(toolkit::Tree& tree, const toolkit::Metrics& metrics, const toolkit::Limits& limits) override {
    toolkit::Node child =
        content_.widget().layout(tree.children[0], metrics, min_width::content_limits(width_, height_, limits));
    child.position = {0, 0};
    const toolkit::Size size{width_, height_.value_or(child.size.height)};
    std::vector<toolkit::Node> children;
    children.push_back(std::move(child));
    return toolkit::Node(size, std::move(children));
  }
  void draw(const toolkit::Tree& tree, toolkit::Renderer& renderer, const toolkit::Theme& theme,
            const toolkit::InheritedStyle& style, toolkit::Layout layout, toolkit::Cursor cursor,
            const toolkit::Rectangle& viewport) const override {
    content_.widget().draw(tree.children[0], renderer, theme, style, min_width::content_layout(layout), cursor,
                           viewport);
  }
  void operate(toolkit::Tree& tree, toolkit::Layout layout, toolkit::Operation& operation) override {
    content_.widget().operate(tree.children[0], min_width::content_layout(layout), operation);
  }
  void update(toolkit::Tree& tree, const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell, const toolkit::Rectangle& viewport) override {
    content_.widget().update(tree.children[0], event, min_width::content_layout(layout), cursor, shell, viewport);
  }
  toolkit::MouseInteraction mouse_interaction(const toolkit::Tree& tree, toolkit::Layout layout,
                                              toolkit::Cursor cursor,
                                              const toolkit::Rectangle& viewport) const override {
    return content_.widget().mouse_interaction(tree.children[0], min_width::content_layout(layout), cursor, viewport);
  }
  std::unique_ptr<toolkit::Overlay<Message>> overlay(toolkit::Tree& tree, toolkit::Layout layout,
                                                     const toolkit::Metrics& metrics,
                                                     toolkit::Vector translation) override {
    return content_.widget().overlay(tree.children[0], min_width::content_layout(layout), metrics, translation);
  }

 private:
  float width_;
  std::optional<float> height_;
};

// `content` held at exactly `width` (and `height`, when given).
template <class Message, class Content>
MinWidth<Message> min_width_of(float width, std::optional<float> height, Content&& content) {
  return MinWidth<Message>(width, height, toolkit::Element<Message>(std::forward<Content>(content)));
}

}  // namespace vintrelsheaf
