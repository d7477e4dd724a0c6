// An application: the program's own functions that the runtime calls, all on the GUI thread.
//   boot()                       the initial state, optionally with a first task
//   update(state, message)       applies one message; returns a Task (or nothing)
//   view(state)                  the element tree to show
//   subscription(state)          the outside events listened to (default: none)
//   theme(state)                 the built-in theme to draw with (default: Theme::light())
//   language(state)              the language of the toolkit's own texts, those of the native
//                                dialogs' labels and buttons: a tag such as "es" (default: "",
//                                the platform's own texts, English)
#pragma once

#include "toolkit/element.hpp"
#include "toolkit/subscription.hpp"
#include "toolkit/task.hpp"
#include "toolkit/theme.hpp"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace toolkit {

template <class State, class Message>
class Application {
 public:
  using state_type = State;
  using message_type = Message;

  template <class Boot, class Update, class View>
  Application(Boot boot, Update update, View view)
      : boot_(wrap_boot(std::move(boot))), update_(wrap_update(std::move(update))), view_(std::move(view)) {}

  template <class F>
  Application subscription(F f) && {
    subscription_ = std::move(f);
    return std::move(*this);
  }
  template <class F>
  Application theme(F f) && {
    theme_ = [f = std::move(f)](const State& s) -> Theme { return f(s); };
    return std::move(*this);
  }
  template <class F>
  Application language(F f) && {
    language_ = [f = std::move(f)](const State& s) -> std::string { return std::string(f(s)); };
    return std::move(*this);
  }

  std::pair<State, Task<Message>> boot() const { return boot_(); }
  Task<Message> update(State& state, Message message) const { return update_(state, std::move(message)); }
  Element<Message> view(const State& state) const { return view_(state); }
  Subscription<Message> subscription(const State& state) const {
    return subscription_ ? subscription_(state) : Subscription<Message>::none();
  }
  Theme theme(const State& state) const { return theme_ ? theme_(state) : Theme::light(); }
  std::string language(const State& state) const { return language_ ? language_(state) : std::string(); }

 private:
  template <class Boot>
  static std::function<std::pair<State, Task<Message>>()> wrap_boot(Boot boot) {
    return [boot = std::move(boot)]() -> std::pair<State, Task<Message>> {
      if constexpr (std::is_same_v<std::invoke_result_t<Boot&>, std::pair<State, Task<Message>>>) return boot();
      else return {boot(), Task<Message>::none()};
    };
  }
  template <class Update>
  static std::function<Task<Message>(State&, Message)> wrap_update(Update update) {
    return [update = std::move(update)](State& s, Message m) -> Task<Message> {
      if constexpr (std::is_void_v<std::invoke_result_t<Update&, State&, Message>>) {
        update(s, std::move(m));
        return Task<Message>::none();
      } else {
        return update(s, std::move(m));
      }
    };
  }

  std::function<std::pair<State, Task<Message>>()> boot_;
  std::function<Task<Message>(State&, Message)> update_;
  std::function<Element<Message>(const State&)> view_;
  std::function<Subscription<Message>(const State&)> subscription_;
  std::function<Theme(const State&)> theme_;
  std::function<std::string(const State&)> language_;
};

}  // namespace toolkit
