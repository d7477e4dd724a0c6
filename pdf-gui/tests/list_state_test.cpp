// The file table's state: sorting each table by each column, header clicks, removing, moving and
// clearing rows, column drags, page-range edits, and finding rows again by their file.
#include "widgets/list_view/state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/optimize/row.hpp"
#include "support/table_rows.hpp"
#include "widgets/list_view/prompt.hpp"

namespace vintrelsheaf {
namespace {

using pdf_core::FileInfo;
using pdf_core::LockState;
using pdf_core::MixInput;
using testing::file_row;
using testing::merge_list;
using testing::names;
using Names = std::vector<std::string>;

// Four files whose keys differ, with ties on size (b, a10), pages (b, B) and reduction (B, a10).
struct Sample {
  FileInfo file;
  // A sort key of its own, not derived from the page count. B.pdf has 9 here with only 5 pages,
  // which puts it last by selection but in the middle by pages.
  std::uint32_t selected;
  // Empty means the file has not been optimized yet, which is different from a result of 0 bytes
  // although both sort the same.
  std::optional<std::uint64_t> optimized;
};

// The arguments of file_row are name, size, pages and modification time. The order of the rows
// matters: b stands before both B and a10, and the expected orders of ties below are built on
// that.
std::vector<Sample> samples() {
  return {{file_row("b.pdf", 300, 5, 30), 2, 100},
          {file_row("B.pdf", 100, 5, 10), 9, std::nullopt},
          {file_row("a10.pdf", 300, 1, 0), 1, 300},
          {file_row("a9.pdf", 200, 7, 20), 4, 50}};
}

// Only declared, so a new row type needs its own specialization before sample_list can use it.
template <class R>
R make_row(const Sample& s);
template <>
FileInfo make_row<FileInfo>(const Sample& s) {
  // Works on a copy, so the sample is not changed when the selected pages are overwritten.
  FileInfo f = s.file;
  f.selected_pages = s.selected;
  return f;
}
template <>
MixInput make_row<MixInput>(const Sample& s) {
  // Pace 1 and not reversed: the same for all rows, as no case here sorts by them.
  return {make_row<FileInfo>(s), 1, false};
}
template <>
OptimizeRow make_row<OptimizeRow>(const Sample& s) {
  return {s.optimized, make_row<FileInfo>(s)};
}

// Gives an unsorted list with the columns of the given table. The row type R is chosen apart from
// the table, and order_after keeps the two in step.
template <class R>
ListState<R> sample_list(FileTable table) {
  ListState<R> list;
  list.columns = file_table_columns(table, {});
  for (const Sample& s : samples()) list.rows.push_back(make_row<R>(s));
  return list;
}

// The order after `clicks` clicks on the header of `column`.
template <class R>
Names after_clicks(FileTable table, std::size_t column, int clicks) {
  // Starts from the sample order each time, so the result depends on the number of clicks alone
  // and not on an earlier case.
  ListState<R> list = sample_list<R>(table);
  for (int i = 0; i < clicks; ++i) header_clicked(list, column);
  return names(list);
}

// Picks the row type that belongs to the table. Merge, Rotate and Extract all hold plain FileInfo
// rows and share the default branch; a table with another row type needs a case of its own.
Names order_after(FileTable table, std::size_t column, int clicks) {
  switch (table) {
    case FileTable::Mix: return after_clicks<MixInput>(table, column, clicks);
    case FileTable::Optimize: return after_clicks<OptimizeRow>(table, column, clicks);
    default: return after_clicks<FileInfo>(table, column, clicks);
  }
}

const Names unsorted{"b.pdf", "B.pdf", "a10.pdf", "a9.pdf"};
// Names by bytes: capitals before small letters, "a10" before "a9".
const Names by_name{"B.pdf", "a10.pdf", "a9.pdf", "b.pdf"};
const Names by_name_desc{"b.pdf", "a9.pdf", "a10.pdf", "B.pdf"};
// Ties keep their order in both directions: b before a10 (size), b before B (pages).
const Names by_size{"B.pdf", "a9.pdf", "b.pdf", "a10.pdf"};
// Not by_size read backwards: that would put a10 before b. Sizes run 300, 300, 200, 100, and the
// two of 300 stay in their earlier order, so sorting down must compare the other way and not
// reverse a sorted list.
const Names by_size_desc{"b.pdf", "a10.pdf", "a9.pdf", "B.pdf"};
// The page counts are 1, 5, 5, 7.
const Names by_pages{"a10.pdf", "b.pdf", "B.pdf", "a9.pdf"};
const Names by_pages_desc{"a9.pdf", "b.pdf", "B.pdf", "a10.pdf"};
const Names by_selected{"a10.pdf", "b.pdf", "a9.pdf", "B.pdf"};
const Names by_selected_desc{"B.pdf", "a9.pdf", "b.pdf", "a10.pdf"};
// A file without a modification time (0) sorts first.
const Names by_modified{"a10.pdf", "B.pdf", "a9.pdf", "b.pdf"};
const Names by_modified_desc{"b.pdf", "a9.pdf", "B.pdf", "a10.pdf"};
// A row not yet optimized counts as 0, for its size and its reduction (tied with a10's 0 %).
const Names by_optimized{"B.pdf", "a9.pdf", "b.pdf", "a10.pdf"};
// The optimized sizes are 300, 100, 50 and, for the row without one, 0.
const Names by_optimized_desc{"a10.pdf", "b.pdf", "a9.pdf", "B.pdf"};
// Reductions: B has none and counts as 0 %, a10 went from 300 to 300 for 0 %, b from 300 to 100
// for about 67 %, and a9 from 200 to 50 for 75 %. The sort is by proportion: b saved 200 bytes and
// a9 only 150, yet a9 ranks higher.
const Names by_reduction{"B.pdf", "a10.pdf", "b.pdf", "a9.pdf"};
const Names by_reduction_desc{"a9.pdf", "b.pdf", "B.pdf", "a10.pdf"};

TEST(ListState, EachSortableColumnSortsByItsKeyInBothDirections) {
  struct Case {
    FileTable table;
    std::size_t column;
    // References to the orders above, which several tables share: the same key must sort the same
    // way wherever its column stands, as with the modification time in column 9 of Mix but 5 of
    // Extract.
    const Names& ascending;
    const Names& descending;
  };
  const Case cases[] = {
      {FileTable::Mix, 2, by_name, by_name_desc},
      {FileTable::Mix, 3, by_size, by_size_desc},
      {FileTable::Mix, 4, by_pages, by_pages_desc},
      {FileTable::Mix, 6, by_selected, by_selected_desc},
      {FileTable::Mix, 9, by_modified, by_modified_desc},
      {FileTable::Merge, 2, by_name, by_name_desc},
      {FileTable::Merge, 3, by_size, by_size_desc},
      {FileTable::Merge, 4, by_pages, by_pages_desc},
      {FileTable::Merge, 6, by_selected, by_selected_desc},
      {FileTable::Merge, 7, by_modified, by_modified_desc},
      {FileTable::Rotate, 2, by_name, by_name_desc},
      {FileTable::Rotate, 3, by_size, by_size_desc},
      {FileTable::Rotate, 4, by_pages, by_pages_desc},
      {FileTable::Rotate, 6, by_modified, by_modified_desc},
      {FileTable::Extract, 2, by_name, by_name_desc},
      {FileTable::Extract, 3, by_size, by_size_desc},
      {FileTable::Extract, 4, by_pages, by_pages_desc},
      {FileTable::Extract, 5, by_modified, by_modified_desc},
      {FileTable::Optimize, 2, by_name, by_name_desc},
      {FileTable::Optimize, 3, by_size, by_size_desc},
      {FileTable::Optimize, 4, by_optimized, by_optimized_desc},
      {FileTable::Optimize, 5, by_reduction, by_reduction_desc},
      {FileTable::Optimize, 6, by_pages, by_pages_desc},
      {FileTable::Optimize, 7, by_modified, by_modified_desc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "table " << int(c.table) << ", column " << c.column);
    EXPECT_EQ(order_after(c.table, c.column, 1), c.ascending);
    EXPECT_EQ(order_after(c.table, c.column, 2), c.descending);
    // A header has two states, not three: there is no click that brings back the order in which
    // the files were added.
    EXPECT_EQ(order_after(c.table, c.column, 3), c.ascending) << "a third click sorts ascending again";
  }
}

TEST(ListState, ColumnsThatDoNotSortIgnoreHeaderClicks) {
  struct Case {
    FileTable table;
    std::size_t column;
  };
  // The index, lock, page-range, pace and reverse columns, and positions beyond the columns.
  const Case cases[] = {{FileTable::Merge, 0},   {FileTable::Merge, 1},   {FileTable::Merge, 5},
                        {FileTable::Mix, 7},     {FileTable::Mix, 8},     {FileTable::Rotate, 5},
                        {FileTable::Extract, 6}, {FileTable::Optimize, 8}};
  for (const Case& c : cases) {
    ListState<FileInfo> list = sample_list<FileInfo>(c.table);
    // The name column is sorted first so that a wrong reaction shows: an ignored click must leave
    // the column, the direction and the rows as this click set them.
    header_clicked(list, 2);
    header_clicked(list, c.column);
    EXPECT_EQ(list.sort_column, 2u) << "table " << int(c.table) << ", column " << c.column;
    EXPECT_FALSE(list.descending);
    EXPECT_EQ(names(list), by_name);
  }
}

TEST(ListState, AnotherColumnStartsAscendingAndTheSelectionKeepsItsPosition) {
  ListState<FileInfo> list = sample_list<FileInfo>(FileTable::Merge);
  // Position 2 holds a10 at the start and b at the end; the index is what stays, not the file.
  list.selected = 2;
  header_clicked(list, 2);
  // The second click matters for the ties as well. Sorted down by name the rows are b, a9, a10, B,
  // so b still stands before a10 and by_size holds. After a single click a10 would come first, and
  // the stable sort by size would keep it there.
  header_clicked(list, 2);
  ASSERT_TRUE(list.descending);
  header_clicked(list, 3);
  EXPECT_EQ(list.sort_column, 3u);
  EXPECT_FALSE(list.descending);
  EXPECT_EQ(names(list), by_size);
  EXPECT_EQ(list.selected, 2u) << "the position stays selected, whatever file lands there";
}

TEST(ListState, RemovingTheSelectedRowMovesTheSelection) {
  struct Case {
    std::size_t rows;
    std::optional<std::size_t> selected;
    Names left;
    // The index stays where it was unless it would point past the end, in which case it moves to
    // the new last row: removing row 2 of 3 leaves 1.
    std::optional<std::size_t> selected_after;
  };
  const Case cases[] = {
      {1, 0, {}, std::nullopt},                             // the only row: no selection is left
      {3, 2, {"r0", "r1"}, 1},                              // the last row: the new last row
      {3, 0, {"r1", "r2"}, 0},                              // the first row: the row that took its place
      {3, 1, {"r0", "r2"}, 1},                              // a middle row: the same
      {3, std::nullopt, {"r0", "r1", "r2"}, std::nullopt},  // nothing selected: nothing removed
      {3, 5, {"r0", "r1", "r2"}, 5},                        // a stale selection: nothing removed
  };
  for (const Case& c : cases) {
    ListState<FileInfo> list = merge_list();
    // Rows are named after their starting positions, so the names left over tell which one went.
    for (std::size_t i = 0; i < c.rows; ++i) list.rows.push_back(file_row("r" + std::to_string(i)));
    list.selected = c.selected;
    // Set directly, without sorting, to see that a removal leaves the sort mark alone. The 99 in
    // the message below only stands for "nothing selected".
    list.sort_column = 2;
    remove_selected_row(list);
    EXPECT_EQ(names(list), c.left) << c.rows << " rows, selected " << c.selected.value_or(99);
    EXPECT_EQ(list.selected, c.selected_after);
    EXPECT_EQ(list.sort_column, 2u);
  }
}

TEST(ListState, MovingSwapsWithTheNeighbourButNotPastTheEnds) {
  struct Case {
    bool up;
    std::optional<std::size_t> selected;
    Names order;
    // The selection follows the file: r2 moved up from 2 swaps with r1 and is then selected at 1.
    // At an end, with nothing selected or with an index past the rows, both the order and the
    // selection stay.
    std::optional<std::size_t> selected_after;
  };
  const Case cases[] = {
      {true, 0, {"r0", "r1", "r2"}, 0},
      {true, 2, {"r0", "r2", "r1"}, 1},
      {true, 1, {"r1", "r0", "r2"}, 0},
      {false, 2, {"r0", "r1", "r2"}, 2},
      {false, 0, {"r1", "r0", "r2"}, 1},
      {false, 1, {"r0", "r2", "r1"}, 2},
      {true, std::nullopt, {"r0", "r1", "r2"}, std::nullopt},
      {false, std::nullopt, {"r0", "r1", "r2"}, std::nullopt},
      {true, 7, {"r0", "r1", "r2"}, 7},
  };
  for (const Case& c : cases) {
    ListState<FileInfo> list = merge_list({file_row("r0"), file_row("r1"), file_row("r2")});
    list.selected = c.selected;
    // The sort state is set by hand and the rows are not sorted to match. A move may break the
    // order that the arrow announces, and the arrow must stay nonetheless.
    list.sort_column = 2;
    list.descending = true;
    if (c.up) move_selected_up(list);
    else move_selected_down(list);
    EXPECT_EQ(names(list), c.order) << (c.up ? "up from " : "down from ") << c.selected.value_or(99);
    EXPECT_EQ(list.selected, c.selected_after);
    EXPECT_EQ(list.sort_column, 2u) << "the header keeps its arrow";
    EXPECT_TRUE(list.descending);
  }
}

TEST(ListState, ClearingKeepsColumnsAndSort) {
  ListState<FileInfo> list = merge_list({file_row("a"), file_row("b")});
  list.selected = 1;
  // Makes column 3 the sorted one, so keeping the sort can be told apart from a reset to a
  // default.
  header_clicked(list, 3);
  // A copy taken before the clearing, for comparison afterwards.
  const std::vector<ListColumn> columns = list.columns;
  clear_rows(list);
  EXPECT_TRUE(list.rows.empty());
  EXPECT_FALSE(list.selected);
  EXPECT_EQ(list.columns, columns);
  EXPECT_EQ(list.sort_column, 3u);
  EXPECT_TRUE(list.striped);
}

TEST(ListState, ADragIsAbsoluteAndItsEndCommitsAtLeastTheFloor) {
  struct Case {
    std::vector<float> deltas;  // ColumnDrag events on column 2 (192 wide)
    float shown_while_dragging;
    float committed;
  };
  // An offset counts from where the drag began: 192 + 30 = 222, not 192 + 40 + 30 = 262. The floor
  // is 48, so -300 does not give -108, and -144 lands on it exactly.
  const Case cases[] = {
      {{40, 30}, 222, 222},    // each offset replaces the last one
      {{-100, -300}, 48, 48},  // far to the left: the floor, not a negative width
      {{}, 192, 192},          // a release without a move changes nothing
      {{-144}, 48, 48},        // exactly the floor
  };
  for (const Case& c : cases) {
    ListState<FileInfo> list = merge_list();
    for (float d : c.deltas) column_drag(list, 2, d);
    // Read before the drag ends: the floor already applies to what is drawn, not just to what is
    // stored at the end.
    EXPECT_EQ(shown_width(list.columns[2]), c.shown_while_dragging);
    column_drag_end(list);
    // The end of the drag turns the shown width into the stored one and clears the offset. An
    // offset left behind would be added again to the new width.
    EXPECT_EQ(list.columns[2].width, c.committed);
    EXPECT_FALSE(list.columns[2].drag_delta);
    EXPECT_EQ(list.columns[3].width, 72) << "columns without a pending change are untouched";
  }
  ListState<FileInfo> list = merge_list();
  // Compared with a fresh list, so an unknown column must leave no trace at all.
  column_drag(list, 99, 10);
  EXPECT_EQ(list, merge_list()) << "a column beyond the table";
}

TEST(ListState, MinimumWidthCountsShownWidthsTheFillerAndSeparators) {
  // Without columns 50 is left, so the filler has a width of its own that is part of the total.
  EXPECT_EQ(columns_width({}), 50);
  ListState<FileInfo> list = merge_list();
  // The index and lock columns (36 and 32) are drawn 48 wide.
  EXPECT_EQ(columns_width(list.columns), 887);
  // The drag is not ended here, so the stored width is still 192 and the extra 8 px come from the
  // pending offset: 887 + 8 = 895.
  column_drag(list, 2, 8);
  EXPECT_EQ(columns_width(list.columns), 895) << "a pending drag counts as drawn";
}

TEST(ListState, PageRangeEditsGoToThePageRangeColumnOnly) {
  struct Case {
    FileTable table;
    std::size_t column;
    std::vector<std::string> texts;
    std::string ranges;
    // Counted on a file of ten pages: "2-4" selects 3, "1, 9-" selects page 1 with 9 and 10, also
    // 3, and an empty text means the whole file, 10. For a column that takes no ranges the count
    // stays at its starting 10.
    std::uint32_t selected;
  };
  const Case cases[] = {
      {FileTable::Merge, 5, {"2-4"}, "2-4", 3},
      {FileTable::Merge, 5, {"2-4", ""}, "", 10},
      {FileTable::Merge, 5, {"2-4", "2-x"}, "2-x", 3},  // a rejected text keeps the count
      {FileTable::Mix, 5, {"1, 9-"}, "1, 9-", 3},
      {FileTable::Rotate, 5, {"4"}, "4", 1},
      // Column 5 is the modification time of Extract and the reduction of Optimize.
      {FileTable::Extract, 5, {"2-4"}, "", 10},
      {FileTable::Optimize, 5, {"2-4"}, "", 10},
      {FileTable::Merge, 6, {"2-4"}, "", 10},
  };
  for (const Case& c : cases) {
    ListState<FileInfo> list = sample_list<FileInfo>(c.table);
    // The sample rows give way to one file whose page count makes the expected selections easy to
    // follow; only the table's columns are kept.
    list.rows = {file_row("ten.pdf", 1, 10)};
    // The texts are applied in turn to the same cell, as typing would do. "2-x" is therefore kept
    // as text while the count is still the 3 from "2-4".
    for (const std::string& t : c.texts) edit_page_range(list, t, 0, c.column);
    edit_page_range(list, "1", 3, c.column);  // a row beyond the table
    EXPECT_EQ(list.rows[0].page_ranges, c.ranges) << "table " << int(c.table) << ", column " << c.column;
    EXPECT_EQ(list.rows[0].selected_pages, c.selected) << "table " << int(c.table) << ", column " << c.column;
  }
}

TEST(ListState, ListMessagesOfTheTableApplyAndTheOthersAreLeftToThePanel) {
  namespace m = list_message;
  ListState<FileInfo> list = merge_list({file_row("b", 2), file_row("a", 1)});
  // The order of these messages matters. Sorting by name gives a, b; row 1 is then b, so the
  // selection and the edit both hit b, and RemoveSelected below removes b and leaves a.
  EXPECT_TRUE(apply_list_message(list, m::HeaderClicked{2}));
  EXPECT_TRUE(apply_list_message(list, m::SelectRow{1}));
  EXPECT_TRUE(apply_list_message(list, m::CellEdited{"1", 1, 5}));
  EXPECT_TRUE(apply_list_message(list, m::ColumnDrag{2, 10}));
  EXPECT_TRUE(apply_list_message(list, m::ColumnDragEnd{}));
  EXPECT_EQ(names(list), (Names{"a", "b"}));
  EXPECT_EQ(list.rows[1].page_ranges, "1");
  // The width is 192 + 10, stored by ColumnDragEnd; without that message it would still be 192.
  EXPECT_EQ(list.columns[2].width, 202);
  EXPECT_TRUE(apply_list_message(list, m::RemoveSelected{}));
  EXPECT_EQ(names(list), (Names{"a"}));
  const ListState<FileInfo> before = list;
  for (const ListMessage& other :
       {ListMessage{m::OpenPasswordPrompt{0}}, ListMessage{m::PasswordInput{"x"}}, ListMessage{m::SubmitPassword{}},
        ListMessage{m::RowToggled{0}}, ListMessage{m::RowTextEdited{"2", 0}}}) {
    // The result tells the caller whether the message was dealt with. For false, the comparison
    // after the loop makes sure the list was not touched either, so the panel handles the message
    // on an unchanged table.
    EXPECT_FALSE(apply_list_message(list, other));
  }
  EXPECT_EQ(list, before);
}

// ---- row identity ------------------------------------------------------------------------

TEST(ListState, RowsAreFoundAndReplacedByTheirFile) {
  ListState<MixInput> list;
  list.columns = file_table_columns(FileTable::Mix, {});
  for (const char* name : {"c.pdf", "a.pdf", "c.pdf", "b.pdf"})
    list.rows.push_back({file_row(name, 1, 3, 0, LockState::Locked), 2, true});
  // Sorting by name turns c, a, c, b into a, b, c, c, so the positions below differ from those in
  // which the rows were added.
  header_clicked(list, 2);
  EXPECT_EQ(find_row(list, "/pdfs/b.pdf"), 1u);
  // With the file listed twice, the first of its rows is returned.
  EXPECT_EQ(find_row(list, "/pdfs/c.pdf"), 2u);
  EXPECT_FALSE(find_row(list, "/pdfs/gone.pdf"));

  FileInfo reloaded = file_row("c.pdf", 1, 3, 0, LockState::Unlocked);
  // The replacement is built from the old row: the re-read file is new, but the pace and the
  // reverse flag are the user's settings and must survive a reload. Storing only the file would
  // lose them.
  const auto keep_pace = [&](const MixInput& old) { return MixInput{reloaded, old.pace, old.reverse}; };
  // Both rows are replaced. Stopping at the first, as find_row does, would leave the second one
  // locked although it is the same file.
  EXPECT_EQ(replace_rows_by_path(list, "/pdfs/c.pdf", keep_pace), 2u) << "the file stands twice";
  EXPECT_EQ(list.rows[2].file.lock, LockState::Unlocked);
  EXPECT_EQ(list.rows[3].file.lock, LockState::Unlocked);
  EXPECT_EQ(list.rows[3].pace, 2u);
  EXPECT_EQ(list.rows[0].file.lock, LockState::Locked);
  EXPECT_EQ(replace_rows_by_path(list, "/pdfs/gone.pdf", keep_pace), 0u);
}

TEST(TablePrompt, ClosesWhenItsFileLeavesItsPosition) {
  struct Case {
    std::string what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(ListState<FileInfo>&);
    bool stays_open;
  };
  const Case cases[] = {
      {"a sort that moves it", [](ListState<FileInfo>& l) { header_clicked(l, 2); }, false},
      {"a sort that keeps it", [](ListState<FileInfo>& l) { header_clicked(l, 3); }, true},
      {"a move",
       [](ListState<FileInfo>& l) {
         l.selected = 1;
         move_selected_up(l);
       },
       false},
      {"removing another row after it",
       [](ListState<FileInfo>& l) {
         l.selected = 2;
         remove_selected_row(l);
       },
       true},
      {"removing its row",
       [](ListState<FileInfo>& l) {
         l.selected = 1;
         remove_selected_row(l);
       },
       false},
      {"clearing", [](ListState<FileInfo>& l) { clear_rows(l); }, false},
  };
  for (const Case& c : cases) {
    // The prompt opens on z.pdf at position 1. By name z moves to 2 and the prompt closes; by size
    // 1, 2, 3 it stays at 1 and so does the prompt. Removing z brings a.pdf to position 1, which
    // shows that a row at that position is not enough: it must be the same file.
    ListState<FileInfo> list = merge_list({file_row("m.pdf", 1), file_row("z.pdf", 2), file_row("a.pdf", 3)});
    TablePrompt prompt;
    open_prompt(prompt, list, 1);
    prompt.text = "secret";
    c.change(list);
    // True means the prompt was closed by this call, hence the negation.
    EXPECT_EQ(follow_prompt_row(prompt, list), !c.stays_open) << c.what;
    EXPECT_EQ(prompt.is_open(), c.stays_open) << c.what;
    if (!c.stays_open) {
      // A typed password must not be left behind, where it could be offered for another file.
      EXPECT_EQ(prompt, TablePrompt{}) << c.what << ": text and error go too";
    }
  }
  ListState<FileInfo> list = merge_list({file_row("a.pdf")});
  TablePrompt beyond;
  // Row 4 does not exist in a list of one. Such a prompt has no file that could have moved away,
  // so it stays open with its row number.
  open_prompt(beyond, list, 4);
  EXPECT_FALSE(follow_prompt_row(beyond, list)) << "a prompt on no row waits for its submit";
  EXPECT_EQ(beyond.row, 4u);
}

// A password is accepted for one file, then the table is sorted before the reload of that file
// answers: the answer must land on the file it was started for, not on the row now standing at
// the position the file had.
TEST(TablePrompt, ASortBetweenSubmitAndReloadLeavesEveryRowOnItsOwnFile) {
  // The page counts 3, 5 and 7 differ, so the checks at the end can tell whose data stands in
  // which row.
  ListState<FileInfo> list =
      merge_list({file_row("m.pdf", 30, 3, 0, LockState::Locked), file_row("z.pdf", 10, 5, 0, LockState::Locked),
                  file_row("a.pdf", 20, 7, 0, LockState::Unencrypted)});
  TablePrompt prompt;
  open_prompt(prompt, list, 1);  // z.pdf
  prompt.text = "pw";
  // The submit was accepted: the reload is started for the file's path.
  const std::filesystem::path started_for = prompt.path;
  // The path was copied out of the prompt before the sort. Following the row below resets the
  // prompt, path included, so the reload has to carry its own copy.
  ASSERT_EQ(started_for, "/pdfs/z.pdf");

  header_clicked(list, 2);  // by name: a, m, z; position 1 now holds m.pdf
  // This has to come after the sort and before the prompt is used again; otherwise the password
  // typed for z.pdf would be offered on the row of m.pdf.
  follow_prompt_row(prompt, list);
  EXPECT_FALSE(prompt.is_open()) << "the prompt does not stay on m.pdf";

  // The reload answers with z.pdf re-read, now unlocked.
  const FileInfo reread = file_row("z.pdf", 10, 5, 0, LockState::Unlocked);
  // z.pdf is found at position 2, where the sort put it. Writing to the remembered position 1
  // would overwrite m.pdf and show z.pdf twice.
  EXPECT_EQ(replace_rows_by_path(list, started_for, [&](const FileInfo&) { return reread; }), 1u);
  // An answer closes the prompt only when that prompt still belongs to the reloaded file, so one
  // opened for another file in the meantime stays. Here it is closed already.
  if (prompt_targets(prompt, started_for)) close_prompt(prompt);

  EXPECT_EQ(names(list), (Names{"a.pdf", "m.pdf", "z.pdf"})) << "no file shows twice, none is dropped";
  EXPECT_EQ(list.rows[0].lock, LockState::Unencrypted);
  EXPECT_EQ(list.rows[1].lock, LockState::Locked) << "m.pdf still needs its own password";
  EXPECT_EQ(list.rows[1].pages, 3u);
  EXPECT_EQ(list.rows[2].lock, LockState::Unlocked);
  EXPECT_EQ(list.rows[2].pages, 5u);
}

}  // namespace
}  // namespace vintrelsheaf
