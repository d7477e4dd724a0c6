// Tasks: values that say what background work an update wants done and which messages its
// results become. An update returns a Task; the runtime starts it on the GUI thread right after
// that update, and its messages join the queue that the next frame applies. Kinds:
//   Task::none()                   nothing
//   Task::perform(future, f)       one message f(value) when the future resolves
//   Task::perform(work, f)         one message f(completion) once work() ran on the executor:
//                                  a Completion<T> with its result, not completed if it threw
//   Task::run(stream, f)           a message f(item) for every item of the stream
//   Task::batch(tasks)             all of them, started in order
//   task.map(g)                    the same work, its messages turned into g(message)
//   Task::exit()                   closes the window and ends the event loop
//
// A stream is a body that runs on a thread of the blocking pool and hands its items to the
// runtime through a bounded stream channel (StreamSender): a send waits while the channel is
// full (the GUI thread has not applied the earlier messages yet) and fails once the runtime has
// let go of the stream (the loop ended). The body may block on its own sources; nothing in the
// runtime polls or spins while a stream waits.
#pragma once

#include "toolkit/channel.hpp"
#include "toolkit/future.hpp"
#include "toolkit/thread_pool.hpp"
#include "toolkit/unique_function.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace toolkit {

// The buffer most streams use between their body and the runtime.
inline constexpr std::size_t STREAM_CHANNEL_CAPACITY = 64;

namespace detail {
template <class T>
class StreamPort {
 public:
  virtual ~StreamPort() = default;
  virtual bool send(T value) const = 0;
  virtual bool is_closed() const = 0;
};
}  // namespace detail

// The body's end of a stream channel. Copies share the channel.
template <class T>
class StreamSender {
 public:
  explicit StreamSender(std::shared_ptr<const detail::StreamPort<T>> port) : port_(std::move(port)) {}

  // Waits while the channel is full; false (the item is dropped) once the runtime has let go
  // of the stream. A body stops when a send fails.
  bool send(T item) const { return port_->send(std::move(item)); }
  bool is_closed() const { return port_->is_closed(); }

  // A sender of U items that become `f(item)` on this channel.
  template <class U, class F>
  StreamSender<U> mapped(F f) const {
    struct Mapped final : detail::StreamPort<U> {
      Mapped(std::shared_ptr<const detail::StreamPort<T>> inner, F f) : inner(std::move(inner)), f(std::move(f)) {}
      bool send(U value) const override { return inner->send(std::invoke(f, std::move(value))); }
      bool is_closed() const override { return inner->is_closed(); }
      std::shared_ptr<const detail::StreamPort<T>> inner;
      F f;
    };
    return StreamSender<U>(std::make_shared<const Mapped>(port_, std::move(f)));
  }

 private:
  std::shared_ptr<const detail::StreamPort<T>> port_;
};

// A stream of T: a channel capacity and the body that fills it, not yet running.
template <class T>
class Stream {
 public:
  using Body = UniqueFunction<void(StreamSender<T>)>;
  Stream(std::size_t capacity, Body body) : capacity_(capacity), body_(std::move(body)) {}

  std::size_t capacity() const { return capacity_; }
  Body take_body() && { return std::move(body_); }

 private:
  std::size_t capacity_;
  Body body_;
};

namespace stream {
// A stream whose items `body(sender)` sends through a channel of `capacity` items; the stream
// ends when the body returns and its items have been taken.
template <class T, class F>
Stream<T> channel(std::size_t capacity, F body) {
  return Stream<T>(capacity, typename Stream<T>::Body(std::move(body)));
}
}  // namespace stream

// Where a started task's messages go; the runtime makes one for its message type and `map`
// wraps it for the task's own.
template <class Message>
struct Outlet {
  std::function<void(Message)> deliver;                           // any thread
  std::function<StreamSender<Message>(std::size_t)> open_stream;  // GUI thread
  std::function<void()> exit;                                     // GUI thread
};

template <class Message>
class Task {
 public:
  using Action = UniqueFunction<void(const Outlet<Message>&)>;

  Task() = default;
  static Task none() { return Task(); }

  template <class T, class F>
  static Task perform(Future<T> future, F to_message) {
    static_assert(std::is_invocable_v<F&, T>, "perform(future, f): f takes the future's value");
    return Task(Action([future = std::move(future), f = std::move(to_message)](const Outlet<Message>& out) mutable {
      std::move(future).start(
          [deliver = out.deliver, f = std::move(f)](T value) mutable { deliver(std::invoke(f, std::move(value))); });
    }));
  }
  // A failing job must still answer (a page waiting for it would wait for ever), so `f`
  // takes the Completion and tells the two apart.
  template <class W, class F>
  requires std::is_invocable_v<W&>
  static Task perform(W work, F to_message) {
    static_assert(std::is_invocable_v<F&, Completion<std::invoke_result_t<W&>>>,
                  "perform(work, f): f takes a Completion<T> of work's result, which is not "
                  "completed when work threw");
    return perform(spawn(std::move(work)), std::move(to_message));
  }

  template <class T, class F>
  static Task run(Stream<T> stream, F to_message) {
    return Task(Action([stream = std::move(stream), f = std::move(to_message)](const Outlet<Message>& out) mutable {
      StreamSender<T> sender = out.open_stream(stream.capacity()).template mapped<T>(std::move(f));
      blocking_pool().submit([body = std::move(stream).take_body(), sender]() mutable { body(sender); });
    }));
  }

  static Task batch(std::vector<Task> tasks) {
    Task all;
    for (Task& t : tasks)
      for (Action& a : t.actions_) all.actions_.push_back(std::move(a));
    return all;
  }

  static Task exit() {
    return Task(Action([](const Outlet<Message>& out) { out.exit(); }));
  }

  // The same work, each message turned into f(message).
  template <class F>
  auto map(F f) && -> Task<std::invoke_result_t<F&, Message>> {
    using Other = std::invoke_result_t<F&, Message>;
    Task<Other> mapped;
    auto shared = std::make_shared<F>(std::move(f));
    for (Action& action : actions_) {
      mapped.actions_.push_back([action = std::move(action), shared](const Outlet<Other>& out) mutable {
        Outlet<Message> inner{
            [deliver = out.deliver, shared](Message m) { deliver((*shared)(std::move(m))); },
            [open = out.open_stream, shared](std::size_t capacity) {
              return open(capacity).template mapped<Message>([shared](Message m) { return (*shared)(std::move(m)); });
            },
            out.exit,
        };
        action(inner);
      });
    }
    return mapped;
  }

  bool is_none() const { return actions_.empty(); }

  // Starts every action in order (the runtime calls this on the GUI thread).
  void start(const Outlet<Message>& outlet) && {
    for (Action& action : actions_) action(outlet);
    actions_.clear();
  }

 private:
  template <class>
  friend class Task;
  explicit Task(Action action) { actions_.push_back(std::move(action)); }
  std::vector<Action> actions_;
};

}  // namespace toolkit
