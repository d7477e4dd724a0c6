// Keyed: content whose widget states belong to a key. While the key stays the same the content's
// states are kept as any child's are; when it changes (another page in the same place), the
// content starts afresh: scroll offsets at the top, no field focused, no list open, instead of
// taking over the states of whatever stood there before.
#pragma once

#include "toolkit/widgets/single_child.hpp"

#include <cstdint>

namespace toolkit {

namespace keyed_state {
struct State {
  std::uint64_t key = 0;
};
}  // namespace keyed_state

template <class Message>
class Keyed final : public Wrapper<Message> {
  using Base = Wrapper<Message>;

 public:
  Keyed(std::uint64_t key, Element<Message> content) : Base(std::move(content)), key_(key) {}

  Tag tag() const override { return Tag::of<keyed_state::State>(); }
  State state() const override { return State::make<keyed_state::State>(keyed_state::State{key_}); }
  void diff(Tree& tree) const override {
    auto& state = tree.state.get<keyed_state::State>();
    if (state.key != key_) {
      state.key = key_;
      tree.children.clear();
    }
    Base::diff(tree);
  }

 private:
  std::uint64_t key_;
};

template <class Message, class Content>
Keyed<Message> keyed(std::uint64_t key, Content&& content) {
  return Keyed<Message>(key, Element<Message>(std::forward<Content>(content)));
}

}  // namespace toolkit
