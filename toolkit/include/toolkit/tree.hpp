// The widget state tree. Each widget that keeps state between view rebuilds names the state's
// type (its Tag) and makes a fresh state on demand; the tree keeps one node per widget with
// its children in order. A rebuilt view is diffed against the tree by position: where the tag
// matches, the state is kept; where it differs, a fresh state replaces it; surplus children
// are dropped and new ones are created.
#pragma once

#include <cassert>
#include <initializer_list>
#include <memory>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

namespace toolkit {

template <class Message>
class Widget;
template <class Message>
class Element;

// The identity of a state type; `stateless` for widgets without state.
class Tag {
 public:
  template <class T>
  static Tag of() {
    return Tag(&typeid(T));
  }
  static Tag stateless() { return Tag(&typeid(void)); }
  friend bool operator==(const Tag& a, const Tag& b) { return a.type_ == b.type_ || *a.type_ == *b.type_; }

 private:
  explicit Tag(const std::type_info* type) : type_(type) {}
  const std::type_info* type_;
};

// An owned state value of any type (or none).
class State {
 public:
  static State none() { return State(); }
  template <class T, class... Args>
  static State make(Args&&... args) {
    State s;
    s.holder_ = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
    return s;
  }

  bool is_none() const { return holder_ == nullptr; }
  // The state as the type it was made with; the caller's tag guarantees the type.
  template <class T>
  T& get() {
    assert(holder_ && holder_->type() == typeid(T));
    return static_cast<Holder<T>*>(holder_.get())->value;
  }
  template <class T>
  const T& get() const {
    assert(holder_ && holder_->type() == typeid(T));
    return static_cast<const Holder<T>*>(holder_.get())->value;
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual const std::type_info& type() const = 0;
  };
  template <class T>
  struct Holder final : Base {
    template <class... Args>
    explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
    const std::type_info& type() const override { return typeid(T); }
    T value;
  };
  std::unique_ptr<Base> holder_;
};

struct Tree {
  Tag tag = Tag::stateless();
  State state = State::none();
  std::vector<Tree> children;

  Tree() = default;
  Tree(Tag t, State s, std::vector<Tree> c) : tag(t), state(std::move(s)), children(std::move(c)) {}

  // A fresh tree for a widget: its tag, a new state and its children's trees.
  template <class M>
  static Tree of(const Widget<M>& widget);
  // Brings this tree in line with the widget: kept when the tags match, replaced otherwise.
  template <class M>
  void diff(const Widget<M>& widget);
  // Matches the children by position against the elements (see the file comment).
  template <class M>
  void diff_children(std::span<const Element<M>> elements);
  template <class M>
  void diff_children(const std::vector<Element<M>>& elements) {
    diff_children(std::span<const Element<M>>(elements));
  }
  // The same for children held apart, e.g. `tree.diff_children<M>({&anchor, &popup})`.
  template <class M>
  void diff_children(std::initializer_list<const Element<M>*> elements);
};

}  // namespace toolkit
