// Two files merged from the window as a person would: Ctrl+O and the real file dialog, a typed
// destination, Ctrl+R, and the output checked; and the close button pressed while a merge runs
// asks first, No keeping the program and its run, Yes ending both without a partial file left.

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using toolkit::Point;
using MergeWindowTest = WindowTest;

// The inputs' pages.
constexpr int input_pages = 3;
// The status line's background after a success.
constexpr std::uint32_t light_success = 0xE8F8EF;

// The Merge page with two inputs of `input_pages` pages each, added through Ctrl+O and the real file
// dialog, and a run started with Ctrl+R that writes into `folder`; gives the destination file.
fs::path start_merge_run(ProgramRun& run, const fs::path& folder) {
  const auto inputs = pdf_inputs(run.folder(), {"first", "second"}, input_pages);
  const fs::path destination = folder / "merged.pdf";
  EXPECT_TRUE(open_page(run, Entry::Merge));
  EXPECT_TRUE(run.key("ctrl+o"));
  set_locale(Language::English);
  EXPECT_TRUE(run.answer_file_dialog(tr("dialog.select_pdf_files"), inputs));
  // The table shows the files once they are loaded: the second row's stripe.
  EXPECT_TRUE(run.wait_for_pixel(merge_second_row(), 0xFAFAFA, 2));
  run.frame("window_merge_two_files");
  // The destination typed into its field at the bottom of the page, then the field let go (a
  // click beside the table), so that Ctrl+R reaches the window rather than the field.
  EXPECT_TRUE(run.click(merge_destination_field()));
  EXPECT_TRUE(run.type(destination.string()));
  EXPECT_TRUE(run.click(blank_beside_total(Tab::Merge, input_pages)));
  EXPECT_TRUE(run.key("ctrl+r"));
  return destination;
}

TEST_F(MergeWindowTest, MergesTwoFilesFromTheWindow) {
  auto run = started("merge");
  ASSERT_FALSE(HasFailure());
  const fs::path destination = start_merge_run(*run, run->folder());
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(desktop::wait_for_file(destination));
  EXPECT_TRUE(fixtures::qpdf_check(destination).ok);
  EXPECT_EQ(fixtures::page_texts(destination).size(), 6u);
  EXPECT_TRUE(temporary_files(destination.parent_path()).empty());
  // The done line under the Run button, once the page is scrolled to its end.
  ASSERT_TRUE(scrolled_to_end(*run));
  EXPECT_TRUE(wait_for_status_line(*run, light_success)) << "no done line";
  run->frame("window_merge_done");
}

TEST_F(MergeWindowTest, CloseButtonAsksWhileARunGoes) {
  // The run is held before it writes its output until the program has been told to end, so it
  // still goes when the close button is pressed, and the cancel reaches it before its save.
  const fs::path out = run_folder("close_while_running") / "out";
  auto run = started("close_while_running", std::nullopt, desktop::SaveHold::environment(out));
  ASSERT_FALSE(HasFailure());
  desktop::SaveHold hold(out);
  const fs::path destination = start_merge_run(*run, out);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(hold.wait_for_held()) << "the run did not come to its save";
  ASSERT_TRUE(scrolled_to_end(*run));
  ASSERT_TRUE(run->wait_for_pixel(merge_run_button(), running_accent, 8)) << "Cancel does not show";
  set_locale(Language::English);
  ASSERT_TRUE(run->close_button());
  ASSERT_TRUE(run->answer_question(tr("dialog.operation_in_progress"), false));
  EXPECT_TRUE(run->running()) << "No keeps the program and its run";
  ASSERT_TRUE(run->close_button());
  ASSERT_TRUE(run->answer_question(tr("dialog.operation_in_progress"), true));
  // Yes cancels the run (Run shows again where Cancel was); then the save goes on, finds the
  // cancel and removes its temporary file, and the program ends.
  const Point run_button = merge_run_button();
  EXPECT_TRUE(desktop::wait_until([&] {
    const auto pixels = run->frame();
    return !run->running() || (pixels && desktop::rgb_at(*pixels, run_button) != running_accent);
  })) << "the run was not cancelled";
  hold.release();
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
  EXPECT_TRUE(temporary_files(out).empty()) << "the cancelled save removes its temporary file";
  EXPECT_FALSE(fs::exists(destination));
}

}  // namespace
}  // namespace vintrelsheaf::e2e
