// A user interface driven by hand: events in, messages and statuses out, with fake metrics.
#pragma once

#include "fake_metrics.hpp"
#include "toolkit/toolkit.hpp"

#include <functional>
#include <string>
#include <vector>

namespace toolkit::testing {

// Feeds a user interface one event at a time and hands back the messages it publishes. Every input
// helper ends in send, which passes the current cursor and clipboard to the update and keeps the
// result in last, where captured looks. Messages are not applied to anything: a test calls view
// again to show a changed state.
template <class Message>
struct Harness {
  explicit Harness(Size window = {400, 300}) : ui(metrics, window) {}

  void view(Element<Message> root) { ui.rebuild(std::move(root)); }

  std::vector<Message> send(const Event& event) {
    last = ui.update(std::span<const Event>(&event, 1), cursor, clipboard);
    return last.messages;
  }
  std::vector<Message> move_to(Point p) {
    // Set before sending, so this update and later presses or wheel turns see the pointer here.
    cursor = Cursor::available(p);
    return send(mouse::Event{mouse::CursorMoved{p}});
  }
  std::vector<Message> press() { return send(mouse::Event{mouse::ButtonPressed{mouse::Button::Left}}); }
  std::vector<Message> release() { return send(mouse::Event{mouse::ButtonReleased{mouse::Button::Left}}); }
  // Moves to p, presses and releases there; returns everything published.
  std::vector<Message> click(Point p) {
    // The view is not rebuilt between the three events, and afterwards captured tells only of the
    // release.
    std::vector<Message> all = move_to(p);
    for (auto& m : press()) all.push_back(m);
    for (auto& m : release()) all.push_back(m);
    return all;
  }
  std::vector<Message> wheel(float dy, float dx = 0) {
    return send(mouse::Event{mouse::WheelScrolled{{mouse::ScrollDelta::Unit::Lines, dx, dy}}});
  }
  std::vector<Message> key(keyboard::Key k, keyboard::Modifiers mods = {},
                           std::optional<std::string> text = std::nullopt) {
    return send(keyboard::Event{keyboard::KeyPressed{std::move(k), mods, std::move(text)}});
  }
  // The whole text arrives as a single key press.
  std::vector<Message> type(const std::string& text) { return key(keyboard::Key::character(text), {}, text); }
  bool captured() const { return !last.statuses.empty() && last.statuses.back() == EventStatus::Captured; }

  // Stays declared before ui, whose constructor takes it.
  FakeMetrics metrics;
  MemoryClipboard clipboard;
  UserInterface<Message> ui;
  Cursor cursor = Cursor::unavailable();
  UpdateResult<Message> last;
};

}  // namespace toolkit::testing
