#pragma once
// A bounded multi-producer channel: a full channel makes senders wait; once the receiver is gone
// every send fails at once (and blocked senders wake up and fail). A receiver that must wait on
// more than this channel installs a waker, which tells it when a value arrives or the last sender
// leaves.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace pdf_core {

namespace detail {
template <class T>
struct ChannelState {
  explicit ChannelState(std::size_t cap) : capacity(cap == 0 ? 1 : cap) {}
  std::mutex mutex;
  std::condition_variable not_full;
  std::condition_variable not_empty;
  std::deque<T> queue;
  std::size_t capacity;
  std::size_t senders = 0;
  bool receiver_alive = true;
  std::function<void()> waker;  // see Receiver::set_waker
};
}  // namespace detail

enum class TryRecvError { Empty, Disconnected };

// The sending end. A default-constructed sender is absent: sends do nothing and report failure.
// Copying a sender makes a second handle to the same channel.
template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) { attach(); }
  Sender(const Sender& other) : state_(other.state_) { attach(); }
  Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() { reset(); }

  explicit operator bool() const { return state_ != nullptr; }

  // Waits while the channel is full. Returns false (dropping the value) when the receiving end
  // is gone or the sender is absent.
  bool send(T value) const {
    if (!state_) return false;
    std::unique_lock lock(state_->mutex);
    state_->not_full.wait(lock, [&] { return !state_->receiver_alive || state_->queue.size() < state_->capacity; });
    if (!state_->receiver_alive) return false;
    state_->queue.push_back(std::move(value));
    if (state_->waker) state_->waker();
    lock.unlock();
    state_->not_empty.notify_one();
    return true;
  }

  // Releases this handle; the channel disconnects when the last sender is gone.
  void reset() {
    if (!state_) return;
    bool last = false;
    {
      std::lock_guard lock(state_->mutex);
      last = --state_->senders == 0;
      if (last && state_->waker) state_->waker();
    }
    if (last) state_->not_empty.notify_all();
    state_.reset();
  }

 private:
  void attach() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // `waker` is called after every value queued and when the last sender leaves, on the sending
  // thread with the channel locked: it must be short and must not call into this channel.
  void set_waker(std::function<void()> waker) {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->waker = std::move(waker);
  }

  // Takes the next value without waiting.
  std::variant<T, TryRecvError> try_recv() {
    if (!state_) return TryRecvError::Disconnected;
    std::unique_lock lock(state_->mutex);
    if (state_->queue.empty()) {
      return state_->senders == 0 ? TryRecvError::Disconnected : TryRecvError::Empty;
    }
    T value = std::move(state_->queue.front());
    state_->queue.pop_front();
    lock.unlock();
    state_->not_full.notify_one();
    return value;
  }

  // Waits for the next value; nothing once every sender is gone and the queue is drained.
  std::optional<T> recv() {
    if (!state_) return std::nullopt;
    std::unique_lock lock(state_->mutex);
    state_->not_empty.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    if (state_->queue.empty()) return std::nullopt;
    T value = std::move(state_->queue.front());
    state_->queue.pop_front();
    lock.unlock();
    state_->not_full.notify_one();
    return value;
  }

  // Drops the receiving end: queued values are discarded and every sender fails from now on.
  void close() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      state_->queue.clear();
    }
    state_->not_full.notify_all();
    state_.reset();
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> bounded_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace pdf_core
