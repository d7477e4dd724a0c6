// Gathering overlays: a group shows the overlays of several children at once (later ones on
// top), and `children_overlay` collects them from a list of child elements.
#pragma once

#include "toolkit/element.hpp"

namespace toolkit {

// Presents the overlays of several children as one overlay, keeping them in list order. The node
// that layout builds has one child node per overlay, and every later call pairs overlay i with
// child node i, so it must be handed a layout made from the same list. Drawing runs forwards so
// that later overlays cover earlier ones, while events and the mouse cursor are tried from the top
// down. Lists are gathered from child elements or from nested overlays, and make wraps them in a
// group only when two or more remain.
template <class Message>
class OverlayGroup final : public Overlay<Message> {
 public:
  explicit OverlayGroup(std::vector<std::unique_ptr<Overlay<Message>>> children) : children_(std::move(children)) {}

  Node layout(const Metrics& metrics, Size window) override {
    std::vector<Node> nodes;
    nodes.reserve(children_.size());
    for (auto& c : children_) nodes.push_back(c->layout(metrics, window));
    return Node(window, std::move(nodes));
  }
  void draw(Renderer& r, const Theme& t, const InheritedStyle& s, Layout l, Cursor c) const override {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->draw(r, t, s, l.child(i), c);
  }
  void operate(Layout l, Operation& o) override {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->operate(l.child(i), o);
  }
  // Each child gets the event, topmost first; the loop does not stop when one reacts. With three
  // children, `i-- > 0` visits 2, 1, 0.
  void update(const Event& e, Layout l, Cursor c, Shell<Message>& shell) override {
    for (std::size_t i = children_.size(); i-- > 0;) children_[i]->update(e, l.child(i), c, shell);
  }
  MouseInteraction mouse_interaction(Layout l, Cursor c) const override {
    // The topmost child under the cursor decides alone, even if its answer is None.
    for (std::size_t i = children_.size(); i-- > 0;) {
      if (c.position() && children_[i]->is_over(l.child(i), *c.position()))
        return children_[i]->mouse_interaction(l.child(i), c);
    }
    return MouseInteraction::None;
  }
  std::unique_ptr<Overlay<Message>> overlay(Layout l, const Metrics& m) override {
    std::vector<std::unique_ptr<Overlay<Message>>> nested;
    for (std::size_t i = 0; i < children_.size(); ++i)
      if (auto o = children_[i]->overlay(l.child(i), m)) nested.push_back(std::move(o));
    return make(std::move(nested));
  }
  bool is_over(Layout l, Point p) const override {
    for (std::size_t i = 0; i < children_.size(); ++i)
      if (children_[i]->is_over(l.child(i), p)) return true;
    return false;
  }

  // None for no overlays, the overlay itself for one, a group for more.
  static std::unique_ptr<Overlay<Message>> make(std::vector<std::unique_ptr<Overlay<Message>>> overlays) {
    if (overlays.empty()) return nullptr;
    if (overlays.size() == 1) return std::move(overlays.front());
    return std::make_unique<OverlayGroup>(std::move(overlays));
  }

 private:
  std::vector<std::unique_ptr<Overlay<Message>>> children_;
};

// `tree.children` and the layout need an entry for each element, in the same order, as indexes are
// unchecked.
template <class Message>
std::unique_ptr<Overlay<Message>> children_overlay(std::vector<Element<Message>>& children, Tree& tree, Layout layout,
                                                   const Metrics& metrics, Vector translation) {
  std::vector<std::unique_ptr<Overlay<Message>>> overlays;
  for (std::size_t i = 0; i < children.size(); ++i)
    if (auto o = children[i].widget().overlay(tree.children[i], layout.child(i), metrics, translation))
      overlays.push_back(std::move(o));
  return OverlayGroup<Message>::make(std::move(overlays));
}

}  // namespace toolkit
