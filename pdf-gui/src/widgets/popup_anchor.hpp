#pragma once
// PopupAnchor: an element in the layout (the anchor) with an optional second element (the popup)
// that floats above the window beside it, taking no room. The popup is drawn through an overlay
// placed diagonally below and to the right of the anchor and kept inside the window. The popup's
// widget state (a field's focus and caret) lives while the popup stays present and goes with it.

#include <memory>
#include <optional>

#include "toolkit/element.hpp"

namespace vintrelsheaf {

// Where the popup's top-left corner goes for an anchor at `anchor` (window coordinates) in a
// window of size `window`: 2 px beyond the anchor's bottom-right corner; moved left to end on
// the window's right edge (never left of 0) when it would leave it, and flipped above the anchor
// (never above 0) when it would leave the bottom. A popup that ends exactly on an edge stays.
toolkit::Point popup_position(toolkit::Size window, const toolkit::Rectangle& anchor, toolkit::Size popup);

template <class Message>
class PopupOverlay final : public toolkit::Overlay<Message> {
 public:
  PopupOverlay(toolkit::Element<Message>& popup, toolkit::Tree& tree, toolkit::Rectangle anchor)
      : popup_(&popup), tree_(&tree), anchor_(anchor) {}

  toolkit::Node layout(const toolkit::Metrics& metrics, toolkit::Size window) override {
    toolkit::Node node = popup_->widget().layout(*tree_, metrics, toolkit::Limits({0, 0}, window));
    node.position = popup_position(window, anchor_, node.size);
    viewport_ = {0, 0, window.width, window.height};
    return node;
  }
  void draw(toolkit::Renderer& renderer, const toolkit::Theme& theme, const toolkit::InheritedStyle& style,
            toolkit::Layout layout, toolkit::Cursor cursor) const override {
    popup_->widget().draw(*tree_, renderer, theme, style, layout, cursor, viewport_);
  }
  void operate(toolkit::Layout layout, toolkit::Operation& operation) override {
    popup_->widget().operate(*tree_, layout, operation);
  }
  void update(const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell) override {
    popup_->widget().update(*tree_, event, layout, cursor, shell, viewport_);
  }
  toolkit::MouseInteraction mouse_interaction(toolkit::Layout layout, toolkit::Cursor cursor) const override {
    return popup_->widget().mouse_interaction(*tree_, layout, cursor, viewport_);
  }

 private:
  toolkit::Element<Message>* popup_;
  toolkit::Tree* tree_;
  toolkit::Rectangle anchor_;      // window coordinates
  toolkit::Rectangle viewport_{};  // the window, once laid out
};

template <class Message>
class PopupAnchor final : public toolkit::Widget<Message> {
 public:
  PopupAnchor(toolkit::Element<Message> anchor, std::optional<toolkit::Element<Message>> popup)
      : anchor_(std::move(anchor)), popup_(std::move(popup)) {}

  toolkit::Sizing size() const override { return anchor_.widget().size(); }
  toolkit::Node layout(toolkit::Tree& tree, const toolkit::Metrics& metrics, const toolkit::Limits& limits) override {
    return anchor_.widget().layout(tree.children[0], metrics, limits);
  }
  void draw(const toolkit::Tree& tree, toolkit::Renderer& renderer, const toolkit::Theme& theme,
            const toolkit::InheritedStyle& style, toolkit::Layout layout, toolkit::Cursor cursor,
            const toolkit::Rectangle& viewport) const override {
    anchor_.widget().draw(tree.children[0], renderer, theme, style, layout, cursor, viewport);
  }
  std::vector<toolkit::Tree> children() const override {
    std::vector<toolkit::Tree> children;
    children.push_back(toolkit::Tree::of(anchor_.widget()));
    if (popup_) children.push_back(toolkit::Tree::of(popup_->widget()));
    return children;
  }
  void diff(toolkit::Tree& tree) const override {
    if (popup_) tree.diff_children<Message>({&anchor_, &*popup_});
    else tree.diff_children<Message>({&anchor_});
  }
  void operate(toolkit::Tree& tree, toolkit::Layout layout, toolkit::Operation& operation) override {
    anchor_.widget().operate(tree.children[0], layout, operation);
  }
  void update(toolkit::Tree& tree, const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell, const toolkit::Rectangle& viewport) override {
    anchor_.widget().update(tree.children[0], event, layout, cursor, shell, viewport);
  }
  toolkit::MouseInteraction mouse_interaction(const toolkit::Tree& tree, toolkit::Layout layout,
                                              toolkit::Cursor cursor,
                                              const toolkit::Rectangle& viewport) const override {
    return anchor_.widget().mouse_interaction(tree.children[0], layout, cursor, viewport);
  }
  // Only the popup: an anchor's own overlay (its tooltip) stays hidden while the popup shows.
  std::unique_ptr<toolkit::Overlay<Message>> overlay(toolkit::Tree& tree, toolkit::Layout layout,
                                                     const toolkit::Metrics&, toolkit::Vector translation) override {
    if (!popup_ || tree.children.size() < 2) return nullptr;
    return std::make_unique<PopupOverlay<Message>>(*popup_, tree.children[1],
                                                   layout.bounds().translated(translation));
  }

 private:
  toolkit::Element<Message> anchor_;
  std::optional<toolkit::Element<Message>> popup_;
};

}  // namespace vintrelsheaf
