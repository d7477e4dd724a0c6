// The window in a person's hands: a password typed right after clicking a padlock, Tab and
// Shift+Tab between the table's page-range fields, a destination given as a bare name in the save
// dialog, Ctrl+R pressed while a field has the focus, Escape closing the Add menu; the window's
// class and icon as the desktop sees them; Qt's own dialogs in the program's language and theme;
// and the window destroyed from outside while a run goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/app_icon.hpp"
#include "app/base/labels.hpp"
#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"
#include "widgets/lock_cell.hpp"
#include "widgets/menu_button.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using toolkit::Point;
using KeyboardWindowTest = WindowTest;

const std::string password = "secret";

// The inputs of the keyboard flow: a locked file and a plain one, three pages each, named so that
// the table lists them in this order.
std::vector<fs::path> locked_and_plain(const fs::path& folder) {
  fixtures::DocSpec spec;
  spec.pages = 3;
  spec.label = "locked";
  const std::string locked = fixtures::encrypt_pdf(fixtures::make_pdf(spec), fixtures::Cipher::Aes256, password, "o");
  spec.label = "plain";
  return {fixtures::write_file(folder / "a_locked.pdf", locked),
          fixtures::write_file(folder / "b_plain.pdf", fixtures::make_pdf(spec))};
}

// Whether the window shows a closed padlock: pixels in its tint.
bool shows_closed_padlock(ProgramRun& run) {
  const auto pixels = run.frame();
  return pixels && colour_box(*pixels, rgb_of(locked_tint), 3);
}

// A menu button of the Merge page's toolbar, labelled `label` in this process's language: the
// middle of its arrow strip, and where the list it drops shows `option`.
struct ToolbarMenu {
  Point arrow;
  Point option;
};

ToolbarMenu toolbar_menu(const std::string& label, const std::string& option) {
  const App page = table_page(Tab::Merge, {});
  const auto button = face_of(WindowLayout(page), label, "the menu button");
  if (!button) return {};
  const Point arrow{button->right() - menu_button::arrow_strip_width / 2, button->center().y};
  return {arrow, option_in_menu(page, arrow, option)};
}

// Clicks a menu button's arrow and waits for its list to be drawn over the place of its option,
// so that a click meant for the option cannot reach the window before the list does.
bool opened_list(ProgramRun& run, const ToolbarMenu& menu) {
  const auto closed = run.frame();
  if (!closed || !run.click(menu.arrow)) return false;
  const Point option = menu.option;
  const std::uint32_t under_list = desktop::rgb_at(*closed, option);
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    return pixels && desktop::rgb_at(*pixels, option) != under_list;
  });
}

TEST_F(KeyboardWindowTest, UnlocksTrimsAndMergesFromTheKeyboard) {
  auto run = started("keyboard_merge");
  ASSERT_FALSE(HasFailure());
  use_look(page_looks[0]);
  ASSERT_TRUE(open_page(*run, Entry::Merge));
  ASSERT_TRUE(added_through_dialog(*run, locked_and_plain(run->folder()), merge_second_row()));

  // The password typed at once after the click on the padlock (the first row's lock cell, beside
  // its number, where the page's view puts it) lands in the prompt's field; Enter unlocks.
  ASSERT_TRUE(desktop::wait_until([&] { return shows_closed_padlock(*run); })) << "no locked row";
  const WindowLayout layout(table_page(Tab::Merge, two_files));
  const auto lock_column = header_after(layout, tr("table.hash"));
  const auto first_row = text_of(layout, two_files[0], "the first row");
  ASSERT_TRUE(lock_column && first_row);
  ASSERT_TRUE(run->click({lock_column->center().x, first_row->center().y}));
  ASSERT_TRUE(run->type(password));
  run->frame("window_keyboard_password_typed");
  ASSERT_TRUE(run->key("Return"));
  ASSERT_TRUE(desktop::wait_until([&] { return !shows_closed_padlock(*run); })) << "the row stayed locked";

  // The first row's range, Tab to the second row's, then Shift+Tab back to mend the first.
  ASSERT_TRUE(run->click(merge_first_row_pages()));
  ASSERT_TRUE(run->type("1-3"));
  ASSERT_TRUE(run->key("Tab"));
  ASSERT_TRUE(run->type("3"));
  ASSERT_TRUE(run->key("shift+Tab"));
  ASSERT_TRUE(run->key("BackSpace"));
  ASSERT_TRUE(run->type("2"));
  run->frame("window_keyboard_ranges");

  // A destination typed without an extension in the save dialog becomes a PDF file's name.
  ASSERT_TRUE(run->click(merge_browse_destination()));
  ASSERT_TRUE(run->answer_file_dialog(tr("dialog.save_merged"), {run->folder() / "merged"}));
  // Ctrl+R while the destination field has the focus starts the run.
  ASSERT_TRUE(run->click(merge_destination_field()));
  ASSERT_TRUE(run->key("ctrl+r"));
  const fs::path output = run->folder() / "merged.pdf";
  ASSERT_TRUE(desktop::wait_for_file(output)) << run->log();
  EXPECT_TRUE(fixtures::qpdf_check(output).ok);
  EXPECT_EQ(fixtures::page_texts(output), (std::vector<std::string>{"locked 1", "locked 2", "plain 3"}));
  EXPECT_FALSE(fs::exists(run->folder() / "merged"));
  run->frame("window_keyboard_merged");
}

TEST_F(KeyboardWindowTest, EscapeClosesTheAddMenu) {
  auto run = started("keyboard_menu");
  ASSERT_FALSE(HasFailure());
  use_look(page_looks[0]);
  ASSERT_TRUE(open_page(*run, Entry::Merge));
  const ToolbarMenu add = toolbar_menu(tr("common.add"), add_menu_option_label(AddMenuOption::FromList));
  ASSERT_FALSE(HasFailure());
  const Point option = add.option;
  const auto closed = run->frame();
  ASSERT_TRUE(closed);
  const std::uint32_t under_list = desktop::rgb_at(*closed, option);
  ASSERT_TRUE(opened_list(*run, add)) << "the list did not open";
  run->frame("window_keyboard_add_menu_open");
  ASSERT_TRUE(run->key("Escape"));
  EXPECT_TRUE(run->wait_for_pixel(option, under_list, 0)) << "the list stayed open";
  // Closed so, a press on the arrow opens it again.
  EXPECT_TRUE(opened_list(*run, add));
}

TEST_F(KeyboardWindowTest, TheDesktopKnowsTheWindowByTheProgramsClassAndIcon) {
  auto run = started("keyboard_identity");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(run->display().window_class(run->window()),
            (std::pair<std::string, std::string>("vintrelsheaf", "Vintrelsheaf")));
  auto embedded = window_icon();
  ASSERT_TRUE(std::holds_alternative<toolkit::Icon>(embedded));
  const toolkit::Icon& icon = std::get<toolkit::Icon>(embedded);
  // The icon itself, and smaller sizes for title bars and switchers once the first frame is up.
  std::vector<desktop::WindowIcon> entries;
  ASSERT_TRUE(desktop::wait_until([&] {
    entries = run->display().window_icons(run->window());
    return std::any_of(entries.begin(), entries.end(), [](const desktop::WindowIcon& e) { return e.width == 16; });
  })) << "no small icon";
  const auto full = std::find_if(entries.begin(), entries.end(), [&](const desktop::WindowIcon& e) {
    return e.width == icon.width() && e.height == icon.height();
  });
  ASSERT_NE(full, entries.end()) << "no icon of the embedded size";
  const std::vector<std::uint8_t>& rgba = icon.rgba();
  for (std::size_t i = 0; i < full->argb.size(); i += 997) {
    SCOPED_TRACE(i);
    const std::uint8_t* p = &rgba[i * 4];
    const std::uint32_t expected = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
    // A clear pixel's colour does not count.
    EXPECT_EQ(p[3] == 0 ? full->argb[i] >> 24 : full->argb[i], p[3] == 0 ? 0u : expected);
  }
  for (unsigned long side : {32ul, 48ul, 256ul})
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const desktop::WindowIcon& e) {
      return e.width == side;
    })) << side;
}

// The background of Qt's dialogs: the controls' surface of the toolkit's dark theme, or Qt's own
// light grey.
std::uint32_t dialog_ground(Theme theme) {
  return theme == Theme::Dark ? rgb_of(toolkit::Theme::dark().weak_background()) : 0xEFEFEF;
}

// Qt's dialogs, the file dialog and the yes/no question, in each look of the program: dark in the
// dark theme, their pictures kept once they show.
TEST_F(KeyboardWindowTest, QtsDialogsTakeTheProgramsLanguageAndTheme) {
  for (const PageLook& look : page_looks) {
    SCOPED_TRACE(look.name);
    auto run = started("keyboard_dialogs_" + look.name, look_settings(look, "Merge"));
    ASSERT_FALSE(HasFailure());
    use_look(look);
    const auto check_dialog = [&](const std::string& title, const std::string& picture) {
      const auto dialog = run->wait_for_dialog(title);
      ASSERT_TRUE(dialog) << title;
      std::optional<toolkit::Pixels> pixels;
      std::uint32_t ground = 0;
      const bool painted = desktop::wait_until([&] {
        pixels = run->display().capture(*dialog);
        if (!pixels) return false;
        ground = desktop::rgb_at(*pixels, {4, float(pixels->height) - 4});
        return near_colour(ground, dialog_ground(look.theme), 2);
      });
      EXPECT_TRUE(painted) << title << ": its corner shows " << std::hex << ground;
      if (pixels) pixels->save_png((desktop::artefacts_folder() / (picture + "_" + look.name + ".png")).string());
      ASSERT_TRUE(run->display().focus(*dialog) && run->display().key("Escape"));
      ASSERT_TRUE(run->dialog_gone(title));
    };
    ASSERT_TRUE(run->key("ctrl+o"));
    check_dialog(tr("dialog.select_pdf_files"), "dialog_files");
    const ToolbarMenu clear =
        toolbar_menu(tr("common.clear"), panel_menu_option_label(PanelMenuOption::ClearAllSettings));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(opened_list(*run, clear)) << "the Clear list did not open";
    ASSERT_TRUE(run->click(clear.option));
    check_dialog(tr("dialog.clear_settings_title"), "dialog_question");
  }
}

// The run is held before it writes its output and never let go: the window destroyed, the program
// cancels it, waits a moment for it to stop and ends anyway, having written nothing.
TEST_F(KeyboardWindowTest, AWindowDestroyedWhileARunGoesCancelsTheRunAndEndsTheProgram) {
  const fs::path out = run_folder("keyboard_destroyed") / "out";
  auto run = started("keyboard_destroyed", std::nullopt, desktop::SaveHold::environment(out));
  ASSERT_FALSE(HasFailure());
  desktop::SaveHold hold(out);
  use_look(page_looks[0]);
  const auto inputs = pdf_inputs(run->folder(), {"first", "second"}, 3);
  const fs::path destination = out / "merged.pdf";
  ASSERT_TRUE(open_page(*run, Entry::Merge));
  ASSERT_TRUE(added_through_dialog(*run, inputs, merge_second_row()));
  ASSERT_TRUE(run->click(merge_destination_field()));
  ASSERT_TRUE(run->type(destination.string()));
  ASSERT_TRUE(run->key("ctrl+r"));
  ASSERT_TRUE(hold.wait_for_held()) << "the run did not come to its save";
  // The page scrolled to its end, where the Run button shows Cancel while the merge goes.
  ASSERT_TRUE(scrolled_to_end(*run));
  ASSERT_TRUE(run->wait_for_pixel(merge_run_button(), running_accent, 8)) << "no run going";
  ASSERT_TRUE(run->display().destroy(run->window()));
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
  EXPECT_TRUE(temporary_files(out).empty());
  EXPECT_FALSE(fs::exists(destination));
}

}  // namespace
}  // namespace vintrelsheaf::e2e
