// Bounded channels between threads. A send into a full channel waits for room; a receive on an
// empty one waits for a value (both on condition variables, never spinning). Closing the
// receiving end drops what is queued and wakes every waiting sender, whose send then fails, as
// does every later send. The channel is disconnected for the receiver once every sender is gone
// and the queue is drained.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace toolkit {

enum class TryRecvError : unsigned char { Empty, Disconnected };

// What the two ends of a channel are doing, for tests that must tell a sleeping thread from one
// that polls: how often the receiving end looked for a value (each try_recv, and each time a
// waiting recv woke up), how many sends wait for room and whether a recv waits for a value.
struct ChannelActivity {
  std::size_t receiver_looks = 0;
  std::size_t waiting_sends = 0;
  bool receive_waiting = false;
};

namespace detail {
template <class T>
class ChannelCore {
 public:
  explicit ChannelCore(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

  void add_sender() {
    std::lock_guard lock(mutex_);
    ++senders_;
  }
  void drop_sender() {
    std::unique_lock lock(mutex_);
    if (--senders_ > 0) return;
    lock.unlock();
    readable_.notify_all();
  }
  bool push(T& value) {
    std::unique_lock lock(mutex_);
    ++waiting_sends_;
    writable_.wait(lock, [&] { return receiver_closed_ || queue_.size() < capacity_; });
    --waiting_sends_;
    if (receiver_closed_) return false;
    queue_.push_back(std::move(value));
    lock.unlock();
    readable_.notify_one();
    return true;
  }
  std::variant<T, TryRecvError> try_pop() {
    std::unique_lock lock(mutex_);
    ++receiver_looks_;
    if (queue_.empty()) return senders_ == 0 ? TryRecvError::Disconnected : TryRecvError::Empty;
    return take(lock);
  }
  std::optional<T> pop() {
    std::unique_lock lock(mutex_);
    receive_waiting_ = true;
    readable_.wait(lock, [&] {
      ++receiver_looks_;
      return !queue_.empty() || senders_ == 0;
    });
    receive_waiting_ = false;
    if (queue_.empty()) return std::nullopt;
    return take(lock);
  }
  void close_receiver() {
    std::deque<T> dropped;
    {
      std::lock_guard lock(mutex_);
      receiver_closed_ = true;
      dropped.swap(queue_);
    }
    writable_.notify_all();
  }
  bool receiver_closed() const {
    std::lock_guard lock(mutex_);
    return receiver_closed_;
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }
  ChannelActivity activity() const {
    std::lock_guard lock(mutex_);
    return {receiver_looks_, waiting_sends_, receive_waiting_};
  }

 private:
  T take(std::unique_lock<std::mutex>& lock) {
    T value = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    writable_.notify_one();
    return value;
  }

  mutable std::mutex mutex_;
  std::condition_variable writable_;
  std::condition_variable readable_;
  std::deque<T> queue_;
  const std::size_t capacity_;
  std::size_t senders_ = 0;
  bool receiver_closed_ = false;
  std::size_t receiver_looks_ = 0;
  std::size_t waiting_sends_ = 0;
  bool receive_waiting_ = false;
};
}  // namespace detail

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> channel(std::size_t capacity);

// The sending end; copies share the channel. An empty (default) sender fails every send.
template <class T>
class Sender {
 public:
  Sender() = default;
  Sender(const Sender& other) : core_(other.core_) {
    if (core_) core_->add_sender();
  }
  Sender(Sender&& other) noexcept : core_(std::move(other.core_)) {}
  Sender& operator=(Sender other) noexcept {
    core_.swap(other.core_);
    return *this;
  }
  ~Sender() { reset(); }

  // Waits while the channel is full. False (the value is dropped) once the receiver is closed.
  bool send(T value) const { return core_ && core_->push(value); }
  // True once the receiving end is closed: every send fails from then on.
  bool is_closed() const { return !core_ || core_->receiver_closed(); }
  ChannelActivity activity() const { return core_ ? core_->activity() : ChannelActivity{}; }
  // Lets go of this end; the last sender's release disconnects the channel.
  void reset() {
    if (core_) core_->drop_sender();
    core_.reset();
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> channel<T>(std::size_t);
  explicit Sender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) { core_->add_sender(); }
  std::shared_ptr<detail::ChannelCore<T>> core_;
};

// The receiving end, owned by one place. Destroying it closes the channel.
template <class T>
class Receiver {
 public:
  Receiver() = default;
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  ~Receiver() { close(); }

  // The next value without waiting: Empty while senders remain, Disconnected once all are gone.
  std::variant<T, TryRecvError> try_recv() {
    if (!core_) return TryRecvError::Disconnected;
    return core_->try_pop();
  }
  // Waits for the next value; nothing once every sender is gone and the queue is drained.
  std::optional<T> recv() {
    if (!core_) return std::nullopt;
    return core_->pop();
  }
  // Values waiting to be received.
  std::size_t size() const { return core_ ? core_->size() : 0; }
  ChannelActivity activity() const { return core_ ? core_->activity() : ChannelActivity{}; }
  // Drops the queued values and fails every waiting and later send.
  void close() {
    if (core_) core_->close_receiver();
    core_.reset();
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> channel<T>(std::size_t);
  explicit Receiver(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::ChannelCore<T>> core_;
};

// A channel holding at most `capacity` values (at least one).
template <class T>
std::pair<Sender<T>, Receiver<T>> channel(std::size_t capacity) {
  auto core = std::make_shared<detail::ChannelCore<T>>(capacity);
  return {Sender<T>(core), Receiver<T>(core)};
}

}  // namespace toolkit
