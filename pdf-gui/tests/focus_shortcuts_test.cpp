// The window's shortcuts from any focused control: Ctrl+O, Ctrl+R and Delete pass every button,
// checkbox, radio button, pick list, section header, sort title and sidebar entry of every page to
// the window's key listeners, which take the presses no control took; a text field, which edits its
// text with Delete, lets the others pass. (Escape reaches its listener whether a control took it or
// not.)
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/view.hpp"
#include "support/screen.hpp"
#include "support/shell_fixture.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf {
namespace {

using testing::ShellTest;
using toolkit::EventStatus;
using toolkit::keyboard::Key;
using toolkit::keyboard::Modifiers;
using toolkit::keyboard::Named;
using FocusShortcutsTest = ShellTest;

constexpr Tab pages[] = {Tab::Extract, Tab::Split,    Tab::Mix,   Tab::Rotate,  Tab::Merge,
                         Tab::Insert,  Tab::Optimize, Tab::About, Tab::Settings};

struct Shortcut {
  std::string name;
  Key key;
  Modifiers modifiers;
  bool a_field_takes_it;
};

TEST_F(FocusShortcutsTest, ShortcutsPassEveryFocusedControl) {
  const std::vector<Shortcut> shortcuts = {
      {"Ctrl+O", Key::character("o"), {.control = true}, false},
      {"Ctrl+R", Key::character("r"), {.control = true}, false},
      {"Delete", Key::named(Named::Delete), {}, true},
  };
  std::size_t controls = 0;
  for (Tab tab : pages) {
    App app = booted();
    app.current = tab;
    with_tool<void>(
        app.current,
        [&](auto tool) {
          auto& page = panel<decltype(tool)::value>(app);
          if constexpr (requires { page.list.rows; }) {
            using Row = typename std::decay_t<decltype(page.list.rows)>::value_type;
            {
              Row row{};
              if constexpr (std::is_same_v<Row, OptimizeRow>) row.info = testing::file_row("first.pdf");
              else if constexpr (std::is_same_v<Row, pdf_core::FileInfo>) row = testing::file_row("first.pdf");
              else row.file = testing::file_row("first.pdf");
              page.list.rows.push_back(std::move(row));
            }
            {
              Row row{};
              if constexpr (std::is_same_v<Row, OptimizeRow>) row.info = testing::file_row("second.pdf");
              else if constexpr (std::is_same_v<Row, pdf_core::FileInfo>) row = testing::file_row("second.pdf");
              else row.file = testing::file_row("second.pdf");
              page.list.rows.push_back(std::move(row));
            }
            page.list.selected = 0;
          }
          if constexpr (requires { page.show_advanced; }) page.show_advanced = true;
        },
        [] {});
    testing::Screen<Message> screen({1100, 700});
    screen.view(app_view(app));
    toolkit::operation::Collect all;
    screen.ui().operate(all);
    ASSERT_GE(all.found.size(), 10u) << "the sidebar's entries at least";
    for (toolkit::Focusable* control : all.found) {
      ++controls;
      const bool field = dynamic_cast<toolkit::editing::State*>(control) != nullptr;
      for (const Shortcut& shortcut : shortcuts) {
        if (field && shortcut.a_field_takes_it) continue;  // Delete edits the field's text
        SCOPED_TRACE(std::to_string(int(tab)) + " control " + std::to_string(controls) + " " + shortcut.name);
        toolkit::operation::focus_only(all.found, control);
        screen.send(toolkit::keyboard::Event{toolkit::keyboard::KeyPressed{shortcut.key, shortcut.modifiers, {}}});
        EXPECT_EQ(screen.last().statuses, std::vector<EventStatus>{EventStatus::Ignored});
        EXPECT_TRUE(control->is_focused()) << "the shortcut leaves the focus where it is";
      }
    }
  }
  EXPECT_GE(controls, 100u);
}

}  // namespace
}  // namespace vintrelsheaf
