// Element<Message>: an owned widget whose messages are of type Message. Widgets and the plain
// leaf values (text, space, rules, images, SVGs, progress bars) convert into elements
// implicitly; `map` turns an element's messages into another type.
#pragma once

#include "toolkit/widget.hpp"

#include <concepts>
#include <functional>
#include <type_traits>

namespace toolkit {

// A leaf: a widget without messages, state or children, written once for every message type.
template <class L>
concept LeafWidget = requires(const L& leaf, const Metrics& metrics, const Limits& limits, Renderer& renderer,
                              const Theme& theme, const InheritedStyle& style, Layout layout, Cursor cursor,
                              const Rectangle& viewport) {
  { leaf.size() } -> std::same_as<Sizing>;
  { leaf.layout(metrics, limits) } -> std::same_as<Node>;
  // Only has to compile: unlike the two requirements above, its return type is not checked. The
  // leaf is const here, so both layout and draw must be callable on a const object.
  leaf.draw(renderer, theme, style, layout, cursor, viewport);
};

// Makes a leaf usable as a Widget<Message> by dropping the Tree argument before each call, so a
// leaf can neither read nor store per-widget state. The message type appears only in the base
// class, which lets one leaf type serve under every Message.
template <class Message, LeafWidget L>
class LeafAdapter final : public Widget<Message> {
 public:
  explicit LeafAdapter(L leaf) : leaf_(std::move(leaf)) {}
  Sizing size() const override { return leaf_.size(); }
  Node layout(Tree&, const Metrics& metrics, const Limits& limits) override { return leaf_.layout(metrics, limits); }
  void draw(const Tree&, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    leaf_.draw(renderer, theme, style, layout, cursor, viewport);
  }

 private:
  L leaf_;
};

template <class Message>
class Element {
 public:
  using message_type = Message;

  // The cvref is stripped before both the check and the allocation, so an lvalue widget is copied
  // and an rvalue moved, and the element owns its own object either way.
  template <class W>
  requires std::derived_from<std::remove_cvref_t<W>, Widget<Message>> Element(
      W&& widget)  // NOLINT: widgets convert implicitly
      : widget_(std::make_unique<std::remove_cvref_t<W>>(std::forward<W>(widget))) {}

  template <LeafWidget L>
  Element(L leaf)  // NOLINT: leaves convert implicitly
      : widget_(std::make_unique<LeafAdapter<Message, L>>(std::move(leaf))) {}

  // Takes over an already allocated widget, as map does with its MapWidget. The pointer must not
  // be null, because widget() dereferences it without a check.
  explicit Element(std::unique_ptr<Widget<Message>> widget) : widget_(std::move(widget)) {}

  // Must not be called on an element that has been moved from: its pointer is then null.
  Widget<Message>& widget() { return *widget_; }
  const Widget<Message>& widget() const { return *widget_; }

  // An element whose messages are `f` applied to this element's messages.
  template <class F>
  auto map(F f) && -> Element<std::invoke_result_t<F&, Message>>;

 private:
  std::unique_ptr<Widget<Message>> widget_;
};

// Builds a vector of elements from mixed widget values (an initializer list cannot move).
template <class Message, class... Items>
std::vector<Element<Message>> elements(Items&&... items) {
  std::vector<Element<Message>> out;
  // Reserving first means no element is moved by a reallocation. The comma fold below runs left to
  // right, so the vector keeps the order of the arguments.
  out.reserve(sizeof...(items));
  (out.emplace_back(std::forward<Items>(items)), ...);
  return out;
}

// ---- tree helpers ---------------------------------------------------------------------------

template <class M>
Tree Tree::of(const Widget<M>& widget) {
  // C++ leaves the order of these three calls open, so a widget's tag, state and children must not
  // depend on one another having run first.
  return Tree(widget.tag(), widget.state(), widget.children());
}

template <class M>
void Tree::diff(const Widget<M>& widget) {
  // An equal tag keeps this node, and with it the stored state, and leaves the rest to the
  // widget's own diff. A different tag replaces the node and its whole subtree, so all state below
  // it starts afresh.
  if (tag == widget.tag()) {
    widget.diff(*this);
  } else {
    *this = Tree::of(widget);
  }
}

// Matches old children to new elements by position, not identity. If elements A, B, C with equal
// tags become B, C, the last child is dropped and B goes on with the state that belonged to A.
template <class M>
void Tree::diff_children(std::span<const Element<M>> elements) {
  if (children.size() > elements.size()) children.resize(elements.size());
  // After the resize there are at most as many children as elements, so indexing elements with i
  // stays in range.
  for (std::size_t i = 0; i < children.size(); ++i) children[i].diff(elements[i].widget());
  for (std::size_t i = children.size(); i < elements.size(); ++i) children.push_back(Tree::of(elements[i].widget()));
}

// The same positional matching for a widget that holds its children in separate members: pointers
// are passed because an initializer list would need copies of the move-only elements. None of them
// may be null.
template <class M>
void Tree::diff_children(std::initializer_list<const Element<M>*> elements) {
  if (children.size() > elements.size()) children.resize(elements.size());
  std::size_t i = 0;
  for (const Element<M>* e : elements) {
    // Once i reaches the end, each push_back grows the list by one just before i does, so the
    // remaining elements are appended too. With one child and three elements, i = 0 diffs, then i
    // = 1 and i = 2 append.
    if (i < children.size()) children[i].diff(e->widget());
    else children.push_back(Tree::of(e->widget()));
    ++i;
  }
}

// ---- map ------------------------------------------------------------------------------------

template <class A, class B>
class MapOverlay final : public Overlay<B> {
 public:
  // Shares the mapping function with the MapWidget or MapOverlay that created it, so the function
  // lives as long as either needs it.
  MapOverlay(std::unique_ptr<Overlay<A>> content, std::shared_ptr<std::function<B(A)>> f)
      : content_(std::move(content)), f_(std::move(f)) {}

  Node layout(const Metrics& metrics, Size window) override { return content_->layout(metrics, window); }
  void draw(Renderer& r, const Theme& t, const InheritedStyle& s, Layout l, Cursor c) const override {
    content_->draw(r, t, s, l, c);
  }
  void operate(Layout l, Operation& o) override { content_->operate(l, o); }
  void update(const Event& e, Layout l, Cursor c, Shell<B>& shell) override {
    // The content publishes messages of type A, which the outer shell cannot take. They are
    // gathered here and, once the content's update has returned, converted and published in the
    // order they were made.
    std::vector<A> local;
    Shell<A> inner = shell.template with_messages<A>(local);
    content_->update(e, l, c, inner);
    for (A& m : local) shell.publish((*f_)(std::move(m)));
  }
  MouseInteraction mouse_interaction(Layout l, Cursor c) const override { return content_->mouse_interaction(l, c); }
  // An overlay opened from this overlay is wrapped as well, so its messages go through the same
  // function; null stays null.
  std::unique_ptr<Overlay<B>> overlay(Layout l, const Metrics& m) override {
    auto next = content_->overlay(l, m);
    if (!next) return nullptr;
    return std::make_unique<MapOverlay<A, B>>(std::move(next), f_);
  }
  bool is_over(Layout l, Point p) const override { return content_->is_over(l, p); }

 private:
  std::unique_ptr<Overlay<A>> content_;
  std::shared_ptr<std::function<B(A)>> f_;
};

// Stands in for its content without adding a tree level: tag, state, children and diff are the
// content's own. The Tree passed in is therefore handed straight on, and wrapping a widget in map
// leaves the shape of its tree unchanged.
template <class A, class B>
class MapWidget final : public Widget<B> {
 public:
  MapWidget(Element<A> content, std::function<B(A)> f)
      : content_(std::move(content)), f_(std::make_shared<std::function<B(A)>>(std::move(f))) {}

  Sizing size() const override { return content_.widget().size(); }
  Sizing size_hint() const override { return content_.widget().size_hint(); }
  Node layout(Tree& t, const Metrics& m, const Limits& l) override { return content_.widget().layout(t, m, l); }
  void draw(const Tree& t, Renderer& r, const Theme& th, const InheritedStyle& s, Layout l, Cursor c,
            const Rectangle& v) const override {
    content_.widget().draw(t, r, th, s, l, c, v);
  }
  Tag tag() const override { return content_.widget().tag(); }
  State state() const override { return content_.widget().state(); }
  std::vector<Tree> children() const override { return content_.widget().children(); }
  void diff(Tree& t) const override { content_.widget().diff(t); }
  void operate(Tree& t, Layout l, Operation& o) override { content_.widget().operate(t, l, o); }
  void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<B>& shell, const Rectangle& v) override {
    // Works as in MapOverlay::update: collect the A messages first, then convert and publish each
    // as a B.
    std::vector<A> local;
    Shell<A> inner = shell.template with_messages<A>(local);
    content_.widget().update(t, e, l, c, inner, v);
    for (A& m : local) shell.publish((*f_)(std::move(m)));
  }
  MouseInteraction mouse_interaction(const Tree& t, Layout l, Cursor c, const Rectangle& v) const override {
    return content_.widget().mouse_interaction(t, l, c, v);
  }
  // The overlay receives a shared pointer to the function rather than a reference into this
  // widget, so it can still map messages if it outlives the widget.
  std::unique_ptr<Overlay<B>> overlay(Tree& t, Layout l, const Metrics& m, Vector tr) override {
    auto inner = content_.widget().overlay(t, l, m, tr);
    if (!inner) return nullptr;
    return std::make_unique<MapOverlay<A, B>>(std::move(inner), f_);
  }

 private:
  Element<A> content_;
  // Shared rather than copied, so a callable that keeps state has one state for the widget and its
  // overlays.
  std::shared_ptr<std::function<B(A)>> f_;
};

// Defined down here because it needs MapWidget complete. It consumes the element: *this is moved
// into the MapWidget and must not be used afterwards.
template <class Message>
template <class F>
auto Element<Message>::map(F f) && -> Element<std::invoke_result_t<F&, Message>> {
  using B = std::invoke_result_t<F&, Message>;
  // Storing f in a std::function requires it to be copyable, so a lambda that captures a move-only
  // value does not compile here.
  return Element<B>(
      std::make_unique<MapWidget<Message, B>>(std::move(*this), std::function<B(Message)>(std::move(f))));
}

}  // namespace toolkit
