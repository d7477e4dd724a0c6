// A small window to try the toolkit by hand: a counter button, a text input that echoes what is
// typed, a button that asks a yes/no question, and the close button, which ends the program.
#include "toolkit/dialog.hpp"
#include "toolkit/run.hpp"
#include "toolkit/toolkit.hpp"

#include <iostream>
#include <string>
#include <variant>

namespace {
using namespace toolkit;

struct Increment {};
struct Edited {
  std::string text;
};
struct AskReset {};
// Carries the dialog's answer back into update as a second message, since AskReset itself cannot
// know it yet.
struct ResetAnswered {
  bool yes;
};
struct ToggleTheme {};
struct CloseRequested {};
using Message = std::variant<Increment, Edited, AskReset, ResetAnswered, ToggleTheme, CloseRequested>;

struct Counter {
  int count = 0;
  std::string text;
  // Read by both the theme function and the button's label, so the two change together.
  bool dark = false;
};

std::optional<Message> on_close() { return Message{CloseRequested{}}; }

// The message is taken by value and visited as an lvalue, which lets the Edited overload bind a
// mutable reference and move the text out instead of copying it.
Task<Message> update(Counter& c, Message message) {
  struct Visitor {
    Counter& c;
    Task<Message> operator()(Increment) {
      ++c.count;
      return {};
    }
    Task<Message> operator()(Edited& e) {
      c.text = std::move(e.text);
      return {};
    }
    Task<Message> operator()(AskReset) {
      // The count is left alone here. With a count of 5, it stays 5 until ResetAnswered arrives;
      // yes then sets it to 0 and no changes nothing.
      return Task<Message>::perform(dialog::ask_yes_no({"Reset", "Set the counter back to 0?"}),
                                    [](bool yes) { return Message{ResetAnswered{yes}}; });
    }
    Task<Message> operator()(ResetAnswered a) {
      if (a.yes) c.count = 0;
      return {};
    }
    Task<Message> operator()(ToggleTheme) {
      c.dark = !c.dark;
      return {};
    }
    // A close request reaches the program as an ordinary message, and the exit task returned here
    // is what ends it.
    Task<Message> operator()(CloseRequested) { return Task<Message>::exit(); }
  };
  return std::visit(Visitor{c}, message);
}

Element<Message> view(const Counter& c) {
  // The input and the line below it both show c.text, so an edit appears in them only after update
  // has stored it.
  return column<Message>(
             text("Clicked " + std::to_string(c.count) + " times").size(20),
             row<Message>(button<Message>(text("Count")).on_press(Message{Increment{}}),
                          button<Message>(text("Reset…")).on_press(Message{AskReset{}}),
                          button<Message>(text(c.dark ? "Light" : "Dark")).on_press(Message{ToggleTheme{}}))
                 .spacing(8),
             text_input<Message>("Type here", c.text).on_input([](std::string t) {
               return Message{Edited{std::move(t)}};
             }),
             text("You typed: " + c.text))
      .spacing(12)
      .padding(16);
}
}  // namespace

int main() {
  Settings settings;
  settings.window.title = "Toolkit example";
  settings.window.size = {480, 320};
  settings.window.min_size = Size{320, 240};
  settings.window.position = WindowPosition::Centered;
  // The setters chained below are callable only on an rvalue, so they follow the constructor
  // directly. The boot function returns a bare Counter, which Application pairs with an empty
  // first task.
  auto app = Application<Counter, Message>([] { return Counter{}; }, update, view)
                 .subscription([](const Counter&) { return subscription::on_close_request<Message>(on_close); })
                 .theme([](const Counter& c) { return c.dark ? Theme::dark() : Theme::light(); });
  const RunResult result = run(std::move(app), settings);
  // The error is dereferenced only on a failed result, and the exit status is then 1.
  if (!result) {
    std::cerr << "Error: " << *result.error << '\n';
    return 1;
  }
  return 0;
}
