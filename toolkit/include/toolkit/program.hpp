// Program<State, Message>: an application's loop, without a window. A window (or a test) hands
// it events and calls process() when messages wait; each call applies every message queued
// since the previous one, in order, one update per message, starts the tasks they return, and
// then recomputes the subscription and rebuilds the view once. Everything here runs on the GUI
// thread; background work only queues messages (the inbox), from any thread.
#pragma once

#include "toolkit/application.hpp"
#include "toolkit/channel.hpp"
#include "toolkit/user_interface.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace toolkit {

namespace detail {

// The queue of messages for the GUI thread. A stream's messages wait in the stream's own bounded
// channel; the queue holds a ticket per message, so that messages of every origin are applied in
// the order they arrived while a stream's channel stays the bound of what it has outstanding.
template <class Message>
class Inbox : public std::enable_shared_from_this<Inbox<Message>> {
 public:
  struct StreamSlot {
    Receiver<Message> receiver;
  };
  using Entry = std::variant<Message, std::shared_ptr<StreamSlot>>;

  void push(Message message) { enqueue(Entry(std::move(message))); }
  void push_ticket(std::shared_ptr<StreamSlot> slot) { enqueue(Entry(std::move(slot))); }

  // Everything queued so far; the next push wakes the GUI thread again.
  std::deque<Entry> take() {
    std::lock_guard lock(mutex_);
    wake_pending_ = false;
    return std::exchange(queue_, {});
  }
  // Waits until something is queued or the deadline passes; true when something is queued.
  bool wait_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return queued_.wait_until(lock, deadline, [&] { return !queue_.empty() || closed_; }) && !queue_.empty();
  }

  // Called (with the queue locked, so keep it short) when the first message after a take()
  // arrives; at once if messages already wait (the boot task's, queued before any window
  // could install a waker), so that they do not wait for the first input event.
  void set_waker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    waker_ = std::move(waker);
    if (waker_ && !queue_.empty()) {
      wake_pending_ = true;
      ++wake_count_;
      waker_();
    }
  }
  // How often the waker was called.
  std::size_t wake_count() const {
    std::lock_guard lock(mutex_);
    return wake_count_;
  }

  // A bounded channel for one stream whose messages join this queue.
  StreamSender<Message> open_stream(std::size_t capacity) {
    auto [sender, receiver] = channel<Message>(capacity);
    auto slot = std::make_shared<StreamSlot>(StreamSlot{std::move(receiver)});
    {
      std::lock_guard lock(mutex_);
      std::erase_if(streams_, [](const std::weak_ptr<StreamSlot>& s) { return s.expired(); });
      streams_.push_back(slot);
    }
    struct Port final : StreamPort<Message> {
      Port(Sender<Message> s, std::shared_ptr<StreamSlot> sl, std::weak_ptr<Inbox> in)
          : sender(std::move(s)), slot(std::move(sl)), inbox(std::move(in)) {}
      // The body let go of the stream: one last ticket, holding no message, tells the loop.
      ~Port() override {
        if (auto in = inbox.lock()) in->push_ticket(slot);
      }
      bool send(Message m) const override {
        if (!sender.send(std::move(m))) return false;
        if (auto in = inbox.lock()) in->push_ticket(slot);
        return true;
      }
      bool is_closed() const override { return sender.is_closed(); }
      Sender<Message> sender;
      std::shared_ptr<StreamSlot> slot;
      std::weak_ptr<Inbox> inbox;
    };
    return StreamSender<Message>(
        std::make_shared<const Port>(std::move(sender), std::move(slot), this->weak_from_this()));
  }

  // Ends the queue: what waits is dropped, later pushes are ignored, and every stream channel
  // is closed, which fails its body's waiting and later sends. GUI thread only.
  void close() {
    std::deque<Entry> dropped;
    std::vector<std::weak_ptr<StreamSlot>> streams;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      waker_ = nullptr;
      dropped.swap(queue_);
      streams.swap(streams_);
    }
    for (auto& weak : streams)
      if (auto slot = weak.lock()) slot->receiver.close();
    queued_.notify_all();
  }

 private:
  void enqueue(Entry entry) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(entry));
    if (!wake_pending_) {
      wake_pending_ = true;
      ++wake_count_;
      if (waker_) waker_();
    }
    queued_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Entry> queue_;
  std::vector<std::weak_ptr<StreamSlot>> streams_;
  std::function<void()> waker_;
  std::size_t wake_count_ = 0;
  bool wake_pending_ = false;
  bool closed_ = false;
};

}  // namespace detail

// What a window needs of a program, whatever its types.
class ProgramDriver {
 public:
  virtual ~ProgramDriver() = default;
  // `waker` is called from any thread when messages start waiting; the window then calls
  // process() on the GUI thread.
  virtual void set_waker(std::function<void()> waker) = 0;
  // Routes a batch of events through the widgets and the subscription; their messages wait
  // for the next process().
  virtual void handle_events(std::span<const Event> events, Cursor cursor, Clipboard& clipboard) = 0;
  // Applies what is queued; true when any message was applied (the view was rebuilt).
  virtual bool process() = 0;
  virtual void resize(Size window, float scale_factor) = 0;
  // True once since the last frame when something changed that shows.
  virtual bool take_redraw_request() = 0;
  // One frame: the widgets are told a redraw comes, then drawn.
  virtual void draw(Renderer& renderer, Cursor cursor, Clipboard& clipboard) = 0;
  virtual Theme theme() const = 0;
  // The language of the toolkit's own texts (the native dialogs'), as the application says now.
  virtual std::string language() const = 0;
  virtual MouseInteraction mouse_interaction(Cursor cursor) = 0;
  // Where the focused text field wants the input method, as of the last frame.
  virtual std::optional<InputMethodRequest> input_method() const = 0;
  virtual bool exit_requested() const = 0;
  // Ends the loop: queued messages are dropped and every stream is let go.
  virtual void shut_down() = 0;
};

template <class State, class Message>
class Program final : public ProgramDriver {
 public:
  // Boots the application: its state, its first task, its subscription and its first view.
  Program(Application<State, Message> app, const Metrics& metrics, Size window, float scale_factor = 1)
      : app_(std::move(app)), ui_(metrics, window, scale_factor), inbox_(std::make_shared<detail::Inbox<Message>>()) {
    std::weak_ptr<detail::Inbox<Message>> weak = inbox_;
    outlet_.deliver = [weak](Message m) {
      if (auto inbox = weak.lock()) inbox->push(std::move(m));
    };
    // Tasks start only inside this program's calls, so the inbox is there.
    outlet_.open_stream = [this](std::size_t capacity) { return inbox_->open_stream(capacity); };
    outlet_.exit = [this] { exit_ = true; };
    auto [state, task] = app_.boot();
    state_.emplace(std::move(state));
    std::move(task).start(outlet_);
    refresh();
  }
  ~Program() override { shut_down(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  State& state() { return *state_; }
  const State& state() const { return *state_; }
  UserInterface<Message>& user_interface() { return ui_; }

  void set_waker(std::function<void()> waker) override { inbox_->set_waker(std::move(waker)); }
  // Queues a message as a finished task would (any thread); tests use it to reach update.
  void queue(Message message) { inbox_->push(std::move(message)); }

  // Typing that follows an event which published something in the same batch goes to the view those
  // messages lead to: the letters typed right after a click that opens a prompt reach its field.
  void handle_events(std::span<const Event> events, Cursor cursor, Clipboard& clipboard) override {
    bool published = false;
    for (const Event& event : events) {
      if (published && is_typing(event)) {
        process();
        published = false;
      }
      if (exit_) return;
      UpdateResult<Message> result = ui_.update(std::span<const Event>(&event, 1), cursor, clipboard);
      std::vector<Message> messages = std::move(result.messages);
      listeners_.dispatch(event, result.statuses[0], messages);
      published = published || !messages.empty();
      for (Message& m : messages) inbox_->push(std::move(m));
      redraw_ |= result.redraw_requested;
    }
  }

  bool process() override {
    if (exit_) return false;
    bool applied = false;
    bool stream_ended = false;
    for (auto& entry : inbox_->take()) {
      std::optional<Message> message = open(entry);
      if (!message) {
        stream_ended = true;
        continue;
      }
      Task<Message> task = app_.update(*state_, std::move(*message));
      std::move(task).start(outlet_);
      applied = true;
      if (exit_) return true;
    }
    // A stream's end rebuilds the view as well: what the view shows can hang on work that
    // ends after the stream's last message (a run's flag, cleared once its outcome is sent).
    if (applied || stream_ended) refresh();
    return applied;
  }

  void resize(Size window, float scale_factor) override {
    ui_.resize(window, scale_factor);
    redraw_ = true;
  }
  bool take_redraw_request() override { return std::exchange(redraw_, false); }

  void draw(Renderer& renderer, Cursor cursor, Clipboard& clipboard) override {
    const Event redraw = window::Event{window::RedrawRequested{}};
    UpdateResult<Message> result = ui_.update(std::span<const Event>(&redraw, 1), cursor, clipboard);
    input_method_ = result.input_method;
    for (Message& m : result.messages) inbox_->push(std::move(m));
    const Theme current = theme();
    ui_.draw(renderer, current, InheritedStyle{current.palette().text}, cursor);
    ++frames_;
  }

  Theme theme() const override { return app_.theme(*state_); }
  std::string language() const override { return app_.language(*state_); }
  MouseInteraction mouse_interaction(Cursor cursor) override { return ui_.mouse_interaction(cursor); }
  std::optional<InputMethodRequest> input_method() const override { return input_method_; }
  bool exit_requested() const override { return exit_; }
  void shut_down() override {
    exit_ = true;
    inbox_->close();
  }

  // For tests and diagnostics.
  std::size_t rebuild_count() const { return rebuilds_; }
  std::size_t frame_count() const { return frames_; }
  std::size_t wake_count() const { return inbox_->wake_count(); }
  typename Listeners<Message>::Changes last_subscription_changes() const { return changes_; }
  std::size_t listener_count() const { return listeners_.size(); }
  // Waits until messages are queued (or the deadline passes); for loops without a waker.
  bool wait_until(std::chrono::steady_clock::time_point deadline) { return inbox_->wait_until(deadline); }

 private:
  static bool is_typing(const Event& event) {
    return event_as<keyboard::KeyPressed>(event) || std::holds_alternative<input_method::Event>(event);
  }
  std::optional<Message> open(typename detail::Inbox<Message>::Entry& entry) {
    if (auto* m = std::get_if<Message>(&entry)) return std::move(*m);
    auto& slot = std::get<std::shared_ptr<typename detail::Inbox<Message>::StreamSlot>>(entry);
    auto item = slot->receiver.try_recv();
    if (auto* m = std::get_if<Message>(&item)) return std::move(*m);
    return std::nullopt;
  }
  void refresh() {
    changes_ = listeners_.replace(app_.subscription(*state_));
    ui_.rebuild(app_.view(*state_));
    ++rebuilds_;
    redraw_ = true;
  }

  Application<State, Message> app_;
  UserInterface<Message> ui_;
  std::shared_ptr<detail::Inbox<Message>> inbox_;
  Outlet<Message> outlet_;
  std::optional<State> state_;
  Listeners<Message> listeners_;
  typename Listeners<Message>::Changes changes_;
  std::optional<InputMethodRequest> input_method_;
  bool exit_ = false;
  bool redraw_ = true;
  std::size_t rebuilds_ = 0;
  std::size_t frames_ = 0;
};

}  // namespace toolkit
