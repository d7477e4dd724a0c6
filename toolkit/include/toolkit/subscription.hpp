// Subscriptions: the outside events an application listens to, recomputed from its state after
// every batch of updates. Each listener is a plain filter function plus a few values copied from
// the state when the subscription was built; it looks at one event and yields a message or
// nothing. A listener is identified by its kind, its filter and its copied values: asked for
// again unchanged it keeps running, with other values it is replaced.
//
//   on_close_request(filter, values...)   filter(values...) for every close request of the window
//   on_window_destroyed(filter, values...) filter(values...) once the window was destroyed from
//                                         outside (the loop goes on until the application exits)
//   on_file_event(filter, values...)      filter(window event, values...) for FileHovered and
//                                         FileDropped (one event per path) and FilesHoveredLeft
//   on_key_press(filter, values...)       filter(key press, values...) for presses no widget
//                                         captured (a focused text input captures them)
//   on_event(filter, values...)           filter(event, status, values...) for every event,
//                                         captured or not
#pragma once

#include "toolkit/event.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace toolkit {

enum class ListenerKind : std::uint8_t { CloseRequests, WindowDestroyed, FileEvents, KeyPresses, Events };

// A filter function's address, for comparing filters of any signature.
using FilterAddress = void (*)();

// What makes two listeners the same: kind, filter function and the copied values.
class ListenerIdentity {
 public:
  template <class... V>
  ListenerIdentity(ListenerKind kind, FilterAddress filter, std::tuple<V...> values)
      : kind_(kind),
        filter_(filter),
        type_(typeid(std::tuple<V...>)),
        values_(std::make_shared<const std::tuple<V...>>(std::move(values))),
        equal_([](const void* a, const void* b) {
          return *static_cast<const std::tuple<V...>*>(a) == *static_cast<const std::tuple<V...>*>(b);
        }) {}

  ListenerKind kind() const { return kind_; }
  friend bool operator==(const ListenerIdentity& a, const ListenerIdentity& b) {
    return a.kind_ == b.kind_ && a.filter_ == b.filter_ && a.type_ == b.type_ &&
           a.equal_(a.values_.get(), b.values_.get());
  }

 private:
  ListenerKind kind_;
  FilterAddress filter_;
  std::type_index type_;
  std::shared_ptr<const void> values_;
  bool (*equal_)(const void*, const void*);
};

template <class Message>
struct Listener {
  ListenerIdentity identity;
  // Gets every event with its status; yields the listener's message, if any.
  std::function<std::optional<Message>(const Event&, EventStatus)> filter;
};

template <class Message>
class Subscription {
 public:
  Subscription() = default;
  static Subscription none() { return Subscription(); }
  explicit Subscription(Listener<Message> listener) { listeners_.push_back(std::move(listener)); }

  // All the listeners of the parts, in order.
  static Subscription batch(std::vector<Subscription> parts) {
    Subscription all;
    for (Subscription& p : parts)
      for (Listener<Message>& l : p.listeners_) all.listeners_.push_back(std::move(l));
    return all;
  }

  const std::vector<Listener<Message>>& listeners() const { return listeners_; }
  std::vector<Listener<Message>> take() && { return std::move(listeners_); }

 private:
  std::vector<Listener<Message>> listeners_;
};

namespace subscription {

namespace detail {
template <class F>
FilterAddress address_of(F* filter) {
  return reinterpret_cast<FilterAddress>(filter);
}

// A listener calling `f(event, status, values)`.
template <class Message, class... V, class F>
Subscription<Message> make(ListenerKind kind, FilterAddress address, std::tuple<V...> values, F f) {
  ListenerIdentity identity(kind, address, values);
  return Subscription<Message>(Listener<Message>{
      std::move(identity),
      [values = std::move(values), f = std::move(f)](const Event& e, EventStatus s) { return f(e, s, values); }});
}
}  // namespace detail

namespace detail {
// A listener calling `filter(values...)` for every window event of type `WindowEvent`.
template <class WindowEvent, class Message, class... V>
Subscription<Message> on_window_event(ListenerKind kind, std::optional<Message> (*filter)(V...),
                                      std::tuple<V...> values) {
  return make<Message, V...>(
      kind, address_of(filter), std::move(values),
      [filter](const Event& e, EventStatus, const std::tuple<V...>& v) -> std::optional<Message> {
        if (!event_as<WindowEvent>(e)) return std::nullopt;
        return std::apply(filter, v);
      });
}
}  // namespace detail

template <class Message, class... V>
requires(std::equality_comparable<V>&&...) Subscription<Message> on_close_request(
    std::optional<Message> (*filter)(V...), std::type_identity_t<V>... values) {
  return detail::on_window_event<window::CloseRequested, Message, V...>(ListenerKind::CloseRequests, filter,
                                                                        std::tuple<V...>(std::move(values)...));
}

template <class Message, class... V>
requires(std::equality_comparable<V>&&...) Subscription<Message> on_window_destroyed(
    std::optional<Message> (*filter)(V...), std::type_identity_t<V>... values) {
  return detail::on_window_event<window::Destroyed, Message, V...>(ListenerKind::WindowDestroyed, filter,
                                                                   std::tuple<V...>(std::move(values)...));
}

template <class Message, class... V>
requires(std::equality_comparable<V>&&...) Subscription<Message> on_file_event(
    std::optional<Message> (*filter)(const window::Event&, V...), std::type_identity_t<V>... values) {
  return detail::make<Message, V...>(
      ListenerKind::FileEvents, detail::address_of(filter), std::tuple<V...>(std::move(values)...),
      [filter](const Event& e, EventStatus, const std::tuple<V...>& v) -> std::optional<Message> {
        const auto* w = std::get_if<window::Event>(&e);
        if (!w ||
            !(std::holds_alternative<window::FileHovered>(*w) || std::holds_alternative<window::FileDropped>(*w) ||
              std::holds_alternative<window::FilesHoveredLeft>(*w)))
          return std::nullopt;
        return std::apply([&](const V&... args) { return filter(*w, args...); }, v);
      });
}

template <class Message, class... V>
requires(std::equality_comparable<V>&&...) Subscription<Message> on_key_press(
    std::optional<Message> (*filter)(const keyboard::KeyPressed&, V...), std::type_identity_t<V>... values) {
  return detail::make<Message, V...>(
      ListenerKind::KeyPresses, detail::address_of(filter), std::tuple<V...>(std::move(values)...),
      [filter](const Event& e, EventStatus status, const std::tuple<V...>& v) -> std::optional<Message> {
        const auto* press = event_as<keyboard::KeyPressed>(e);
        if (!press || status == EventStatus::Captured) return std::nullopt;
        return std::apply([&](const V&... args) { return filter(*press, args...); }, v);
      });
}

template <class Message, class... V>
requires(std::equality_comparable<V>&&...) Subscription<Message> on_event(
    std::optional<Message> (*filter)(const Event&, EventStatus, V...), std::type_identity_t<V>... values) {
  return detail::make<Message, V...>(
      ListenerKind::Events, detail::address_of(filter), std::tuple<V...>(std::move(values)...),
      [filter](const Event& e, EventStatus status, const std::tuple<V...>& v) -> std::optional<Message> {
        return std::apply([&](const V&... args) { return filter(e, status, args...); }, v);
      });
}

}  // namespace subscription

// The running listeners of a program: replaced by each new subscription, keeping the listeners
// asked for again unchanged.
template <class Message>
class Listeners {
 public:
  struct Changes {
    std::size_t kept = 0;
    std::size_t started = 0;
    std::size_t stopped = 0;
  };

  Changes replace(Subscription<Message> next) {
    std::vector<Listener<Message>> wanted = std::move(next).take();
    std::vector<bool> reused(running_.size(), false);
    std::vector<Listener<Message>> now;
    now.reserve(wanted.size());
    Changes changes;
    for (Listener<Message>& w : wanted) {
      std::size_t i = 0;
      while (i < running_.size() && (reused[i] || !(running_[i].identity == w.identity))) ++i;
      if (i < running_.size()) {
        reused[i] = true;
        now.push_back(std::move(running_[i]));
        ++changes.kept;
      } else {
        now.push_back(std::move(w));
        ++changes.started;
      }
    }
    changes.stopped = running_.size() - changes.kept;
    running_ = std::move(now);
    return changes;
  }

  // Each listener's message for the event, in listener order.
  void dispatch(const Event& event, EventStatus status, std::vector<Message>& out) const {
    for (const Listener<Message>& l : running_)
      if (auto m = l.filter(event, status)) out.push_back(std::move(*m));
  }

  std::size_t size() const { return running_.size(); }

 private:
  std::vector<Listener<Message>> running_;
};

}  // namespace toolkit
