// Driving an application without a window, as tests do: events in, the state and frames out.
// Background work runs for real (executor, blocking pool, streams); run_until() applies queued
// messages until the state looks as expected. Dialogs go to whatever service is installed (a
// dialog::TestDialogs in tests). Text is measured and frames are drawn by Qt offscreen.
#pragma once

#include "toolkit/headless.hpp"
#include "toolkit/program.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace toolkit {

template <class State, class Message>
class HeadlessApplication {
 public:
  explicit HeadlessApplication(Application<State, Message> app, Size window = {800, 600}, float scale_factor = 1)
      : window_(window), scale_(scale_factor), program_(std::move(app), platform_.metrics(), window, scale_factor) {}

  State& state() { return program_.state(); }
  Program<State, Message>& program() { return program_; }
  bool exited() const { return program_.exit_requested(); }

  // Sends the events as one batch and applies the messages queued by then.
  void send(std::vector<Event> events) {
    program_.handle_events(events, cursor_, clipboard_);
    program_.process();
  }
  void send(Event event) { send(std::vector<Event>{std::move(event)}); }
  void move_to(Point p) {
    cursor_ = Cursor::available(p);
    send(mouse::Event{mouse::CursorMoved{p}});
  }
  void click(Point p) {
    move_to(p);
    send(mouse::Event{mouse::ButtonPressed{mouse::Button::Left}});
    send(mouse::Event{mouse::ButtonReleased{mouse::Button::Left}});
  }
  void press_key(keyboard::Key key, keyboard::Modifiers modifiers = {},
                 std::optional<std::string> text = std::nullopt) {
    send(keyboard::Event{keyboard::KeyPressed{std::move(key), modifiers, std::move(text)}});
  }
  void type(const std::string& text) { press_key(keyboard::Key::character(text), {}, text); }
  // Hands a message to update, as a widget or a task would, and applies the queue.
  void dispatch(Message message) {
    program_.queue(std::move(message));
    program_.process();
  }

  // Applies the messages queued so far; true when any was applied.
  bool process() { return program_.process(); }
  // Applies messages as they arrive until `done(state)` holds; false when the application
  // exited or `timeout` passed first.
  bool run_until(const std::function<bool(const State&)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      program_.process();
      if (done(program_.state())) return true;
      if (program_.exit_requested() || std::chrono::steady_clock::now() >= deadline) return false;
      program_.wait_until(deadline);
    }
  }

  // Draws one frame on the theme's background.
  Pixels frame() {
    const Theme theme = program_.theme();
    return platform_.render(window_, scale_, theme.palette().background,
                            [&](Renderer& renderer) { program_.draw(renderer, cursor_, clipboard_); });
  }

  MemoryClipboard& clipboard() { return clipboard_; }

 private:
  HeadlessPlatform platform_;
  MemoryClipboard clipboard_;
  Cursor cursor_ = Cursor::unavailable();
  Size window_;
  float scale_;
  Program<State, Message> program_;
};

}  // namespace toolkit
