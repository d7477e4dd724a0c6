// The whole window by keyboard, as a person who uses no mouse: Tab to the Merge entry of the
// sidebar and Space to open the page, Tab to Add and Space for the file dialog, a bookmark policy
// chosen in its pick list with the arrows (Ctrl+O working from there), the destination typed,
// Overwrite ticked and Run pressed with Space, and the done line read, in each look; the focus
// ring found by its colour at each stop. Rows selected in the table's body with the arrows, moved
// with Move up and removed with Delete. And what switching pages and adding files leave: each
// page shown at its top, whatever the page before it was scrolled to; files picked together in
// the dialog listed by their names, whatever order they were typed in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using toolkit::Point;
using toolkit::Rectangle;

// The focus ring: the toolkit theme's primary colour, which nothing else in the window shows.
constexpr std::uint32_t ring_colour = 0x5E7CE2;

// The box of the focus ring's pixels, if the frame shows it.
std::optional<Rectangle> focus_ring(const toolkit::Pixels& pixels) { return colour_box(pixels, ring_colour, 8); }

// Waits until the window shows the focus ring where `wanted` finds it, or none when `wanted` is
// empty; the last ring seen goes to `seen`.
bool ring_shows(ProgramRun& run, const std::function<bool(const Rectangle&)>& wanted,
                std::optional<Rectangle>* seen = nullptr) {
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    if (!pixels) return false;
    const std::optional<Rectangle> ring = focus_ring(*pixels);
    if (seen) *seen = ring;
    return wanted ? ring && wanted(*ring) : !ring;
  });
}

bool around(const Rectangle& ring, Point p) {
  return p.x > ring.x && p.x < ring.right() && p.y > ring.y && p.y < ring.bottom();
}

// A ring round a control `width` wide (the ring stands 2 px off it and is 2 px thick).
std::function<bool(const Rectangle&)> ring_round_width(float width) {
  return [width](const Rectangle& ring) { return std::abs(ring.width - (width + 8)) <= 2; };
}

bool tabs(ProgramRun& run, int times, const std::string& key = "Tab") {
  for (int i = 0; i < times; ++i)
    if (!run.key(key)) return false;
  return true;
}

std::string describe(const std::optional<Rectangle>& ring) {
  if (!ring) return "no ring";
  return "a ring at " + std::to_string(ring->x) + ", " + std::to_string(ring->y) + " of " +
         std::to_string(ring->width) + " x " + std::to_string(ring->height);
}

// The Merge page's controls in Tab order, counted from the one before: the sidebar's entries from
// its toggle (Extract, Split, Mix, Rotate, Merge), the rest of the sidebar and the toolbar's Add;
// then with two rows in the table: Clear, the sortable titles (Name, Size, Pages, Selected pages,
// Modified), the table's body, the two rows' page-range fields, the Merge settings header, its two checkboxes and
// its pick lists (Page normalization, Form fields, Bookmarks); then the Table of contents list,
// the Destination file header and the destination field; Browse and Overwrite; the Advanced
// header and Run.
constexpr int tabs_to_merge_entry = 6;
constexpr int tabs_to_add = 6;
constexpr int tabs_to_bookmarks = 15;
constexpr int tabs_to_destination = 3;
constexpr int tabs_to_overwrite = 2;
constexpr int tabs_to_run = 2;
constexpr float pick_list_width = 180;

class KeyboardReachTest : public WindowTest, public ::testing::WithParamInterface<PageLook> {};

TEST_P(KeyboardReachTest, AWholeMergeByTheKeyboardAlone) {
  const PageLook& look = GetParam();
  auto run = started("keys_merge_" + look.name, look_settings(look, "Extract"));
  ASSERT_FALSE(HasFailure());
  use_look(look);
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Extract), selected_entry)) << "started on Extract";
  const auto inputs = pdf_inputs(run->folder(), {"first", "second"}, 2);
  // A file where the output goes, so that the run needs Overwrite ticked.
  const fs::path destination = run->folder() / "merged.pdf";
  fixtures::write_file(destination, "an older file\n");
  std::optional<Rectangle> ring;

  // The sidebar: Tab to the Merge entry, Space opens its page.
  ASSERT_TRUE(ring_shows(*run, {})) << "no focus before the first Tab";
  ASSERT_TRUE(tabs(*run, tabs_to_merge_entry));
  const Point merge_entry = entry_centre(Entry::Merge, window_height);
  ASSERT_TRUE(ring_shows(
      *run, [&](const Rectangle& r) { return around(r, merge_entry); }, &ring))
      << describe(ring);
  run->frame("window_keys_sidebar_" + look.name);
  ASSERT_TRUE(run->key("space"));
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Merge), selected_entry)) << "Space opened Merge";

  // The toolbar: Tab to Add, Space for the file dialog.
  ASSERT_TRUE(tabs(*run, tabs_to_add));
  const Point add = centre_of(face_of(WindowLayout(table_page(Tab::Merge, {})), tr("common.add"), "the Add button"));
  ASSERT_TRUE(ring_shows(
      *run, [&](const Rectangle& r) { return around(r, add); }, &ring))
      << describe(ring);
  ASSERT_TRUE(run->key("space"));
  ASSERT_TRUE(run->answer_file_dialog(tr("dialog.select_pdf_files"), inputs));
  ASSERT_TRUE(run->wait_for_pixel(merge_second_row(), rgb_of(current_palette().alternate_row), 2)) << "no rows";

  // The Bookmarks pick list: Space opens it at the chosen policy (Retain bookmarks), two steps
  // down is "Create one entry for each merged document", Enter chooses it.
  ASSERT_TRUE(tabs(*run, tabs_to_bookmarks));
  ASSERT_TRUE(ring_shows(*run, ring_round_width(pick_list_width), &ring)) << describe(ring);
  const Rectangle bookmarks = *ring;
  ASSERT_TRUE(run->key("space"));
  const auto before = run->frame();
  ASSERT_TRUE(before);
  ASSERT_TRUE(run->key("Down") && run->key("Down"));
  ASSERT_TRUE(run->wait_for_change(*before));
  run->frame("window_keys_bookmarks_open_" + look.name);
  ASSERT_TRUE(run->key("Return"));
  ASSERT_TRUE(ring_shows(
      *run, [&](const Rectangle& r) { return r == bookmarks; }, &ring))
      << describe(ring);
  run->frame("window_keys_bookmarks_chosen_" + look.name);
  // The window's shortcuts work from the focused list: Ctrl+O opens the file dialog; Escape there
  // gives the focus back to the list.
  ASSERT_TRUE(run->key("ctrl+o"));
  const auto dialog = run->wait_for_dialog(tr("dialog.select_pdf_files"));
  ASSERT_TRUE(dialog) << "Ctrl+O from the focused list";
  ASSERT_TRUE(run->display().focus(*dialog) && run->display().key("Escape"));
  ASSERT_TRUE(run->dialog_gone(tr("dialog.select_pdf_files")));
  ASSERT_TRUE(ring_shows(
      *run, [&](const Rectangle& r) { return r == bookmarks; }, &ring))
      << describe(ring);

  // The destination field takes the typed path; its own border shows its focus.
  ASSERT_TRUE(tabs(*run, tabs_to_destination));
  ASSERT_TRUE(ring_shows(*run, {}, &ring)) << describe(ring);
  ASSERT_TRUE(run->type(destination.string()));
  // Overwrite, ticked with Space.
  ASSERT_TRUE(tabs(*run, tabs_to_overwrite));
  // The ring goes round the box and its label, one line high.
  const auto one_line = [](const Rectangle& r) { return r.height < 30 && r.width < 300; };
  ASSERT_TRUE(ring_shows(*run, one_line, &ring)) << describe(ring);
  ASSERT_TRUE(run->key("space"));
  // Run, pressed with Space.
  ASSERT_TRUE(tabs(*run, tabs_to_run));
  ASSERT_TRUE(ring_shows(
      *run, [](const Rectangle& r) { return r.width > 40; }, &ring))
      << describe(ring);
  run->frame("window_keys_run_focused_" + look.name);
  ASSERT_TRUE(run->key("space"));

  ASSERT_TRUE(wait_for_status_line(*run, rgb_of(current_palette().success_background))) << "no done line";
  run->frame("window_keys_merged_" + look.name);
  EXPECT_TRUE(fixtures::qpdf_check(destination).ok);
  EXPECT_EQ(fixtures::page_texts(destination),
            (std::vector<std::string>{"first 1", "first 2", "second 1", "second 2"}));
  // One bookmark for each merged file.
  const std::string outlines =
      fixtures::run_command("qpdf --json=2 --json-key=outlines " + fixtures::shell_quote(destination.string()));
  EXPECT_NE(outlines.find("\"title\": \"first"), std::string::npos) << outlines;
  EXPECT_NE(outlines.find("\"title\": \"second"), std::string::npos) << outlines;
  EXPECT_TRUE(run->close_button());
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
}

INSTANTIATE_TEST_SUITE_P(Looks, KeyboardReachTest, ::testing::ValuesIn(page_looks), look_name);

// From Add, with no row selected (Remove, Move up and Move down disabled): Clear and the five
// sortable titles, then the table's body; from the body back to Move up, while the second row is
// selected, the five titles, Move down and Move up.
constexpr int tabs_from_add_to_body = 7;
constexpr int back_tabs_from_body_to_move_up = 7;
// Once Move up is disabled under the focus, Tab goes on from its place: Move down, the five
// titles, the body.
constexpr int tabs_from_move_up_to_body = 7;

// A ring round the table's body: wider and taller than any button.
bool round_body(const Rectangle& ring) { return ring.width > 600 && ring.height > 60; }

using RowKeysTest = KeyboardReachTest;

// Rows chosen and reordered without the mouse: three files added with Ctrl+O, Tab to the table's
// body, Down twice selects the second row, Shift+Tab back to Move up and Space moves it first;
// back in the body, End selects the last row and Delete removes it. The merge follows the table.
TEST_P(RowKeysTest, RowsAreSelectedMovedAndRemovedFromTheKeyboard) {
  const PageLook& look = GetParam();
  auto run = started("keys_rows_" + look.name, look_settings(look, "Merge"));
  ASSERT_FALSE(HasFailure());
  use_look(look);
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Merge), selected_entry));
  ASSERT_TRUE(
      added_through_dialog(*run, pdf_inputs(run->folder(), {"first", "second", "third"}, 1), merge_second_row()));
  std::optional<Rectangle> ring;

  ASSERT_TRUE(tabs(*run, tabs_to_merge_entry + tabs_to_add + tabs_from_add_to_body));
  ASSERT_TRUE(ring_shows(*run, round_body, &ring)) << describe(ring);
  const Rectangle body = *ring;
  const auto unselected = run->frame();
  ASSERT_TRUE(unselected);
  ASSERT_TRUE(run->key("Down") && run->key("Down"));
  ASSERT_TRUE(run->wait_for_change(*unselected));
  run->frame("window_keys_rows_body_" + look.name);
  // The second row selected, Move up and Move down are enabled.
  ASSERT_TRUE(tabs(*run, back_tabs_from_body_to_move_up, "shift+Tab"));
  ASSERT_TRUE(ring_shows(
      *run, [](const Rectangle& r) { return r.y < 40 && r.height < 45; }, &ring))
      << describe(ring);
  run->frame("window_keys_rows_move_up_" + look.name);
  ASSERT_TRUE(run->key("space"));

  ASSERT_TRUE(tabs(*run, tabs_from_move_up_to_body));
  ASSERT_TRUE(ring_shows(
      *run, [&](const Rectangle& r) { return r == body; }, &ring))
      << describe(ring);
  ASSERT_TRUE(run->key("End"));
  const auto before = run->frame();
  ASSERT_TRUE(before);
  ASSERT_TRUE(run->key("Delete"));
  ASSERT_TRUE(run->wait_for_change(*before));
  run->frame("window_keys_rows_removed_" + look.name);

  const fs::path destination = run->folder() / "merged.pdf";
  ASSERT_TRUE(run->click(merge_destination_field()));
  ASSERT_TRUE(run->type(destination.string()));
  ASSERT_TRUE(run->key("ctrl+r"));
  ASSERT_TRUE(desktop::wait_for_file(destination)) << run->log();
  EXPECT_EQ(fixtures::page_texts(destination), (std::vector<std::string>{"second 1", "first 1"}));
  EXPECT_TRUE(run->close_button());
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
}

INSTANTIATE_TEST_SUITE_P(Looks, RowKeysTest, ::testing::ValuesIn(page_looks), look_name);

using PageSwitchTest = WindowTest;

// The top of the page, where its toolbar shows while the page is at its top: the pixels of the
// window's first 48 rows right of the sidebar, short of the page's scrollbar at the right edge,
// whose shade follows the pointer and the last scroll rather than where the page stands (two
// frames of the same page at its top differed there alone).
std::vector<std::uint32_t> page_top(const toolkit::Pixels& pixels, float sidebar) {
  constexpr std::uint32_t scrollbar = 16;
  std::vector<std::uint32_t> band;
  for (std::uint32_t y = 0; y < 48; ++y)
    for (auto x = static_cast<std::uint32_t>(sidebar); x + scrollbar < pixels.width; ++x)
      band.push_back(desktop::rgb_at(pixels, {float(x), float(y)}));
  return band;
}

// Waits until the top of the page is (or, with `same` false, is no longer) `expected`.
bool page_top_is(ProgramRun& run, float sidebar, const std::vector<std::uint32_t>& expected, bool same = true) {
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    return pixels && (page_top(*pixels, sidebar) == expected) == same;
  });
}

// Rotate and Merge opened fresh show their toolbars at the top; after Merge was scrolled to its
// end, Rotate and then Merge open at their tops again.
TEST_F(PageSwitchTest, EachPageOpensAtItsTop) {
  auto run = started("keys_page_tops", look_settings(page_looks[0], "Rotate"));
  ASSERT_FALSE(HasFailure());
  use_look(page_looks[0]);
  const float sidebar = grounds(Language::English).sidebar_right;
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Rotate), selected_entry));
  // Away from the sidebar and the toolbars, so that no hover changes what the tops show.
  ASSERT_TRUE(run->display().move_pointer(run->window(), 600, 400));
  const auto rotate = run->frame("window_keys_rotate_fresh");
  ASSERT_TRUE(rotate);
  const std::vector<std::uint32_t> rotate_top = page_top(*rotate, sidebar);
  ASSERT_TRUE(open_page(*run, Entry::Merge));
  ASSERT_TRUE(run->display().move_pointer(run->window(), 600, 400));
  ASSERT_TRUE(page_top_is(*run, sidebar, rotate_top, false)) << "Merge shows its own toolbar";
  const auto merge = run->frame();
  ASSERT_TRUE(merge);
  const std::vector<std::uint32_t> merge_top = page_top(*merge, sidebar);
  ASSERT_TRUE(scrolled_to_end(*run));
  ASSERT_TRUE(page_top_is(*run, sidebar, merge_top, false)) << "Merge did not scroll";
  run->frame("window_keys_merge_scrolled");
  ASSERT_TRUE(open_page(*run, Entry::Rotate));
  ASSERT_TRUE(run->display().move_pointer(run->window(), 600, 400));
  EXPECT_TRUE(page_top_is(*run, sidebar, rotate_top)) << "Rotate shows its toolbar";
  run->frame("window_keys_rotate_after_merge");
  ASSERT_TRUE(open_page(*run, Entry::Merge));
  ASSERT_TRUE(run->display().move_pointer(run->window(), 600, 400));
  EXPECT_TRUE(page_top_is(*run, sidebar, merge_top)) << "Merge is back at its top";
}

using DialogOrderTest = WindowTest;

// Four files typed into the file dialog in three different orders: every time the table lists
// them by their names, numbers by their value, and the merge follows it.
TEST_F(DialogOrderTest, FilesPickedTogetherAreListedByTheirNames) {
  const std::vector<std::vector<int>> typed_orders = {{2, 0, 3, 1}, {1, 3, 0, 2}, {3, 2, 1, 0}};
  const std::vector<std::string> names = {"part 1", "part 2", "Part 3", "part 10"};
  for (std::size_t round = 0; round < typed_orders.size(); ++round) {
    SCOPED_TRACE(round);
    auto run = started("keys_dialog_order_" + std::to_string(round), look_settings(page_looks[0], "Merge"));
    ASSERT_FALSE(HasFailure());
    use_look(page_looks[0]);
    const std::vector<fs::path> files = pdf_inputs(run->folder(), names, 1);
    std::vector<fs::path> typed;
    for (int i : typed_orders[round]) typed.push_back(files[std::size_t(i)]);
    ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Merge), selected_entry));
    ASSERT_TRUE(added_through_dialog(*run, typed, merge_second_row()));
    const fs::path destination = run->folder() / "merged.pdf";
    ASSERT_TRUE(run->click(merge_destination_field()));
    ASSERT_TRUE(run->type(destination.string()));
    ASSERT_TRUE(run->key("ctrl+r"));
    ASSERT_TRUE(desktop::wait_for_file(destination)) << run->log();
    EXPECT_EQ(fixtures::page_texts(destination),
              (std::vector<std::string>{"part 1 1", "part 2 1", "Part 3 1", "part 10 1"}));
    EXPECT_TRUE(run->close_button());
    EXPECT_EQ(run->wait_exit(), 0) << run->log();
  }
}

}  // namespace
}  // namespace vintrelsheaf::e2e
