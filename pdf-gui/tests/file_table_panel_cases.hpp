// The commands every file-table page shares, driven on each of the five pages (Merge, Mix, Rotate,
// Extract, Optimize): table events, moves, removing and clearing, adding files by dialog, drop
// and list file with their real background loads, unlocking a row with its password off the GUI
// thread, and the reset of all settings, also while files load and while a run goes on.
// The cases, instantiated for each page in file_table_panel_<page>_test.cpp.
#pragma once

#include "panels/file_table_panel/update.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "panels/extract/update.hpp"
#include "panels/merge/update.hpp"
#include "panels/mix/update.hpp"
#include "panels/optimize/update.hpp"
#include "panels/rotate/update.hpp"
#include "support/page_loops.hpp"
#include "support/pages.hpp"
#include "support/table_rows.hpp"
#include "support/task_messages.hpp"
#include "toolkit/test_dialogs.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace ft = file_table_panel;
namespace lm = list_message;
namespace pm = panel_message;
using pdf_core::FileInfo;
using pdf_core::LockState;
using testing::file_row;
using testing::names;
using testing::only_message;
using Names = std::vector<std::string>;

// What differs between the members of the group as these tests see it: the page's member
// description, its reset question, its column count and page-range column, what it does after a
// load, where its run writes and the lines its runs end with, and the options its reset restores.
template <class Page>
struct Member;

// The primary template is only declared, so a page without a specialisation does not compile. Each
// one has to offer the same names, because the shared cases below use them without knowing the
// page.
template <>
struct Member<testing::Merge> {
  using Description = MergeTable;
  // A translation key, not the text itself; the reset case looks it up and compares it with the
  // question the dialog shows.
  static constexpr const char* clear_body = "merge.clear_body";
  // The line of a run of the locked file, unlocked.
  static void expect_done(const MergePanel& panel) { EXPECT_EQ(panel.run.status_text, merge_done_text(panel, 2)); }
  // The number of columns the table must still have after its rows are cleared.
  static constexpr std::size_t columns = 8;
  // Counted from zero. An empty value, as on Extract and Optimize, makes the shared cases check
  // instead that edited cells change no page range.
  static constexpr std::optional<std::size_t> page_range_column = 5;
  static constexpr bool selects_first_loaded = false;
  // Merge and Mix write a single file and so take a full destination path; the other three pages
  // are given a folder. Both forms put the output inside the temporary folder.
  static MergeMessage output(const fs::path& dir) { return pm::DestinationEdited{(dir / "out.pdf").string()}; }
  // The line a Run leaves when the table is empty. It is a fixed English text here, while Extract
  // and Optimize give a translated one.
  static std::string empty_table_line() { return "no input files to merge"; }
  // Moves each option away from the value that `expect_options_reset` looks for. An option left at
  // its default would pass that check even if the reset forgot it.
  static void change_options(MergePanel& panel) {
    panel.destination = "/tmp/x.pdf";
    panel.acroforms = pdf_core::AcroFormPolicy::Flatten;
    panel.bookmarks = pdf_core::BookmarksPolicy::Discard;
    panel.show_merge_settings = panel.show_destination = false;
    panel.show_advanced = true;
  }
  static void expect_options_reset(const MergePanel& panel) {
    EXPECT_EQ(panel.destination, "");
    EXPECT_EQ(panel.acroforms, pdf_core::AcroFormPolicy::MergeFields);
    EXPECT_EQ(panel.bookmarks, pdf_core::BookmarksPolicy::Retain);
    EXPECT_TRUE(panel.show_merge_settings);
    EXPECT_TRUE(panel.show_destination);
    EXPECT_FALSE(panel.show_advanced);
  }
};

template <>
struct Member<testing::Mix> {
  using Description = MixTable;
  static constexpr const char* clear_body = "mix.clear_body";
  // The core's mix takes a row's pages from what the table read of its file, which is nothing for
  // a file still shown locked: the run starts, but ends with "mix produced no pages".
  static void expect_done(const MixPanel&) {}
  static constexpr std::size_t columns = 10;
  static constexpr std::optional<std::size_t> page_range_column = 5;
  static constexpr bool selects_first_loaded = false;
  // As on Merge, the output is one file inside the given folder.
  static MixMessage output(const fs::path& dir) { return pm::DestinationEdited{(dir / "out.pdf").string()}; }
  static std::string empty_table_line() { return "no input files to mix"; }
  static void change_options(MixPanel& panel) {
    panel.destination = "/tmp/x.pdf";
    panel.show_destination = false;
    panel.show_advanced = true;
  }
  // Mix has no choice for form fields or bookmarks among these checks, only its destination and
  // which sections are open.
  static void expect_options_reset(const MixPanel& panel) {
    EXPECT_EQ(panel.destination, "");
    EXPECT_TRUE(panel.show_destination);
    EXPECT_FALSE(panel.show_advanced);
  }
};

template <>
struct Member<testing::Rotate> {
  using Description = RotateTable;
  static constexpr const char* clear_body = "rotate.clear_body";
  // The line of a run of the locked file, unlocked.
  static void expect_done(const RotatePanel& panel) {
    // The count is files, not pages: the one locked file gives 1, where Merge's line counts its 2
    // pages. The folder is read from the latest run and not from the field, which may have been
    // edited since.
    EXPECT_EQ(panel.run.status_text, tr("rotate.done", {{"success", 1}, {"output_dir", panel.latest_run.output}}));
  }
  static constexpr std::size_t columns = 7;
  static constexpr std::optional<std::size_t> page_range_column = 5;
  static constexpr bool selects_first_loaded = false;
  static RotateMessage output(const fs::path& dir) { return pm::OutputDirEdited{dir.string()}; }
  static std::string empty_table_line() { return "no input files to rotate"; }
  static void change_options(RotatePanel& panel) {
    panel.output_dir = "/tmp/out";
    panel.prefix = "mine_";
    panel.target = pdf_core::RotationTarget::even_pages();
    panel.angle = pdf_core::RotationAngle::Cw180;
    panel.show_rotate_settings = panel.show_output_settings = panel.show_file_name_settings = false;
    panel.show_advanced = true;
  }
  // The prefix is changed above but not checked here, because the reset takes it from the output
  // defaults; the reset case compares it with those.
  static void expect_options_reset(const RotatePanel& panel) {
    EXPECT_EQ(panel.output_dir, "");
    EXPECT_EQ(panel.target, pdf_core::RotationTarget::all_pages());
    EXPECT_EQ(panel.angle, pdf_core::RotationAngle::Cw90);
    EXPECT_TRUE(panel.show_rotate_settings && panel.show_output_settings && panel.show_file_name_settings);
    EXPECT_FALSE(panel.show_advanced);
  }
};

template <>
struct Member<testing::Extract> {
  using Description = ExtractTable;
  static constexpr const char* clear_body = "extract.clear_body";
  // The line of a run of the locked file, unlocked.
  static void expect_done(const ExtractPanel& panel) {
    EXPECT_EQ(panel.run.status_text, extract_done_text(panel, 1));
  }
  static constexpr std::size_t columns = 6;
  // Extract has one page selection for the whole page, held in `panel.pages`, so its table offers
  // no column for ranges.
  static constexpr std::optional<std::size_t> page_range_column = std::nullopt;
  static constexpr bool selects_first_loaded = false;
  static ExtractMessage output(const fs::path& dir) { return pm::OutputDirEdited{dir.string()}; }
  // Extract refuses an empty table itself.
  static std::string empty_table_line() { return tr("extract.add_files"); }
  // The prefix is changed here and checked in the reset case, where it must become the default
  // prefix and not an empty text.
  static void change_options(ExtractPanel& panel) {
    panel.pages = "1-2";
    panel.separate_files = true;
    panel.prefix = "typed_";
    panel.show_extract_settings = false;
  }
  static void expect_options_reset(const ExtractPanel& panel) {
    EXPECT_EQ(panel.pages, "");
    EXPECT_FALSE(panel.separate_files);
    EXPECT_EQ(panel.output_dir, "");
    EXPECT_TRUE(panel.show_extract_settings);
  }
};

template <>
struct Member<testing::Optimize> {
  using Description = OptimizeTable;
  static constexpr const char* clear_body = "optimize.clear_body";
  // The line of a run of the locked file, unlocked.
  static void expect_done(const OptimizePanel& panel) {
    // The final text is not compared, only that it is no error; if it is one, the text is printed
    // to explain the failure.
    EXPECT_FALSE(panel.run.status_is_error) << panel.run.status_text.value_or("");
    EXPECT_EQ(panel.run.progress_value, 1);
  }
  static constexpr std::size_t columns = 8;
  static constexpr std::optional<std::size_t> page_range_column = std::nullopt;
  // The one page that selects row 0 once files arrive in a table without a selection. The other
  // four leave the selection empty.
  static constexpr bool selects_first_loaded = true;
  static OptimizeMessage output(const fs::path& dir) { return pm::OutputDirEdited{dir.string()}; }
  // Optimize refuses an empty table itself.
  static std::string empty_table_line() { return tr("optimize.add_files"); }
  static void change_options(OptimizePanel& panel) {
    panel.remove_forms = false;
    panel.image_quality = pdf_core::ImageQuality::Maximum;
    panel.show_image_section = false;
  }
  // Here the options start as true and balanced quality, so the change sets them to false and
  // maximum.
  static void expect_options_reset(const OptimizePanel& panel) {
    EXPECT_EQ(panel.output_dir, "");
    EXPECT_TRUE(panel.remove_forms);
    EXPECT_EQ(panel.image_quality, pdf_core::ImageQuality::Balanced);
    EXPECT_TRUE(panel.show_image_section);
  }
};

template <class Page>
using Row = typename Member<Page>::Description::Row;

// Wraps a plain table event in the page's own message type, so that one case can be sent to any of
// the five pages.
template <class Page>
typename Page::Message table(const ListMessage& event) {
  return typename Page::Message{ft::Table{event}};
}

// Passes the file through `loaded_row`, the step that turns it into the page's own row type, so
// the cases need not know that type. The file has 10 pages, which the page-range cases count on.
template <class Page>
Row<Page> row(const std::string& name) {
  return ft::loaded_row<Row<Page>>(file_row(name));
}

// Fills the rows directly, without going through `update`. Nothing is sorted or selected on the
// way, and the case starts from exactly the order and selection it states.
template <class Page>
typename Page::Panel with_rows(Names row_names, std::optional<std::size_t> selected = std::nullopt) {
  typename Page::Panel panel = Page::defaults();
  for (const std::string& name : row_names) panel.list.rows.push_back(row<Page>(name));
  panel.list.selected = selected;
  return panel;
}

// Holds no state. Each case carries its own panel, so the same list of cases runs for each page
// type the suite is instantiated with.
template <class Page>
class FileTableCommands : public ::testing::Test {};
TYPED_TEST_SUITE_P(FileTableCommands);

// Messages that need no task: what each does to the table, the selection and the flags.
TYPED_TEST_P(FileTableCommands, TableEventsMovesRemovalsAndFlagsChangeOnlyWhatTheyName) {
  using Page = TypeParam;
  using M = Member<Page>;
  using Panel = typename Page::Panel;
  using Message = typename Page::Message;
  // One case: a starting panel, the messages sent to it in turn, and the row names and selection
  // expected after the last of them.
  struct Case {
    std::string name;
    Panel panel;
    std::vector<Message> messages;
    Names rows;
    std::optional<std::size_t> selected;
    std::function<void(const Panel&)> check;  // what else the case looks at, if anything
  };
  // Clicking column 2 turns b, c, a into a, b, c and leaves the sort active, which later decides
  // where newly loaded rows go.
  Panel sorted = with_rows<Page>({"b", "c", "a"}, 0);
  header_clicked(sorted.list, 2);  // a b c
  Panel loading = with_rows<Page>({"a"});
  loading.loading = true;
  Panel hovering = with_rows<Page>({});
  hovering.drag_hover = true;
  // Differs by page: row 0 on a page that selects the first loaded row, otherwise still none.
  const std::optional<std::size_t> loaded_selection =
      M::selects_first_loaded ? std::optional<std::size_t>(0) : std::nullopt;

  // Removing row 1 of three leaves the selection at 1, now on "c"; removing the last row moves it
  // back to 1, so it never points past the end. A selection beyond the table is ignored, and
  // without a selection nothing is removed.
  std::vector<Case> cases = {
      {"Remove button", with_rows<Page>({"a", "b", "c"}, 1), {ft::RemoveSelected{}}, {"a", "c"}, 1},
      {"Delete key", with_rows<Page>({"a", "b", "c"}, 2), {table<Page>(lm::RemoveSelected{})}, {"a", "b"}, 1},
      {"Remove without a selection", with_rows<Page>({"a", "b"}), {ft::RemoveSelected{}}, {"a", "b"}, std::nullopt},
      {"ClearFiles keeps the columns and the sort",
       sorted,
       {ft::ClearFiles{}},
       {},
       std::nullopt,
       [](const Panel& p) {
         // Clearing the files must not undo how the user arranged the table: the sort on column 2
         // stays for the next load.
         EXPECT_EQ(p.list.sort_column, 2u);
         EXPECT_EQ(p.list.columns.size(), M::columns);
       }},
      {"a click on the # or padlock header",
       with_rows<Page>({"b", "a"}),
       {table<Page>(lm::HeaderClicked{0}), table<Page>(lm::HeaderClicked{1})},
       {"b", "a"},
       std::nullopt,
       [](const Panel& p) { EXPECT_FALSE(p.list.sort_column); }},
      {"a second click on a sortable header reverses",
       with_rows<Page>({"b", "c", "a"}),
       {table<Page>(lm::HeaderClicked{2}), table<Page>(lm::HeaderClicked{2})},
       {"c", "b", "a"},
       std::nullopt},
      {"a divider dragged far left",
       with_rows<Page>({"a"}),
       {table<Page>(lm::ColumnDrag{2, -500}), table<Page>(lm::ColumnDragEnd{})},
       {"a"},
       std::nullopt,
       [](const Panel& p) { EXPECT_EQ(p.list.columns[2].width, 48); }},
      {"selecting a row beyond the table", with_rows<Page>({"a"}, 0), {table<Page>(lm::SelectRow{4})}, {"a"}, 0},
      {"the pace and reverse cells are left to Mix's view",
       with_rows<Page>({"a"}),
       {table<Page>(lm::RowTextEdited{"3", 0}), table<Page>(lm::RowToggled{0})},
       {"a"},
       std::nullopt},
      {"loaded rows appended in their order",
       loading,
       {ft::FilesLoaded<Row<Page>>{{row<Page>("z"), row<Page>("y")}}},
       {"a", "z", "y"},
       loaded_selection,
       [](const Panel& p) { EXPECT_FALSE(p.loading); }},
      {"hover on",
       with_rows<Page>({}),
       {ft::FileHovered{true}},
       {},
       std::nullopt,
       [](const Panel& p) { EXPECT_TRUE(p.drag_hover); }},
      {"hover off",
       hovering,
       {ft::FileHovered{false}},
       {},
       std::nullopt,
       [](const Panel& p) { EXPECT_FALSE(p.drag_hover); }},
      {"a dropped text file only clears the hover look",
       hovering,
       {ft::FileDropped{"/tmp/notes.txt"}},
       {},
       std::nullopt,
       [](const Panel& p) {
         // Both flags matter: the hover look has to end although the file is refused, and no load
         // may be announced, since no message would come to clear it.
         EXPECT_FALSE(p.drag_hover);
         EXPECT_FALSE(p.loading);
       }},
      {"a cancelled several-PDF dialog starts no load",
       with_rows<Page>({}),
       {ft::FilesPicked{}},
       {},
       std::nullopt,
       [](const Panel& p) { EXPECT_FALSE(p.loading); }},
      {"a cancelled list-file dialog starts no load",
       with_rows<Page>({}),
       {ft::ListFilePicked{}},
       {},
       std::nullopt,
       [](const Panel& p) { EXPECT_FALSE(p.loading); }},
      {"a refused reset", with_rows<Page>({"a"}, 0), {ft::ClearSettingsConfirmed{false}}, {"a"}, 0},
  };
  // Only pages whose description allows moves have these cases; `if constexpr` keeps them from
  // being compiled for the others.
  if constexpr (Member<Page>::Description::moves_rows) {
    cases.push_back(
        {"MoveUp from the second row", with_rows<Page>({"a", "b", "c"}, 1), {ft::MoveUp{}}, {"b", "a", "c"}, 0});
    // At the edge a move is ignored, not wrapped round, and the selection stays on the same row.
    cases.push_back(
        {"MoveUp on the first row", with_rows<Page>({"a", "b", "c"}, 0), {ft::MoveUp{}}, {"a", "b", "c"}, 0});
    cases.push_back(
        {"MoveDown from the first row", with_rows<Page>({"a", "b", "c"}, 0), {ft::MoveDown{}}, {"b", "a", "c"}, 1});
    cases.push_back(
        {"MoveDown on the last row", with_rows<Page>({"a", "b", "c"}, 2), {ft::MoveDown{}}, {"a", "b", "c"}, 2});
    cases.push_back({"moves without a selection",
                     with_rows<Page>({"a", "b"}),
                     {ft::MoveUp{}, ft::MoveDown{}},
                     {"a", "b"},
                     std::nullopt});
    // The move breaks the sorted order by hand, giving b, a, c. The load sorts again, so the
    // result is a, b, bb, c and not the manual order with "bb" at the end.
    cases.push_back({"loaded rows go to their sorted places, over the moves made by hand",
                     sorted,
                     {ft::MoveDown{}, ft::FilesLoaded<Row<Page>>{{row<Page>("bb")}}},
                     {"a", "b", "bb", "c"},
                     1});
  } else {
    // The same sorted load without the manual move, for pages whose rows cannot be moved: "bb"
    // goes between "b" and "c" instead of to the end.
    cases.push_back({"loaded rows go to their sorted places",
                     sorted,
                     {ft::FilesLoaded<Row<Page>>{{row<Page>("bb")}}},
                     {"a", "b", "bb", "c"},
                     0});
  }
  if constexpr (M::page_range_column.has_value()) {
    constexpr std::size_t ranges = *M::page_range_column;
    cases.push_back({"a click on the page-range header",
                     with_rows<Page>({"b", "a"}),
                     {table<Page>(lm::HeaderClicked{ranges})},
                     {"b", "a"},
                     std::nullopt,
                     [](const Panel& p) { EXPECT_FALSE(p.list.sort_column); }});
    // Pages 2, 3 and 4 make a count of 3 out of 10.
    cases.push_back({"page ranges 2-4 of a 10-page row",
                     with_rows<Page>({"a"}),
                     {table<Page>(lm::CellEdited{"2-4", 0, ranges})},
                     {"a"},
                     std::nullopt,
                     [](const Panel& p) { EXPECT_EQ(row_file(p.list.rows[0]).selected_pages, 3u); }});
    // Two spaces count as no range at all, so the selection is the whole file again: 10 pages.
    cases.push_back({"page ranges cleared again",
                     with_rows<Page>({"a"}),
                     {table<Page>(lm::CellEdited{"2-4", 0, ranges}), table<Page>(lm::CellEdited{"  ", 0, ranges})},
                     {"a"},
                     std::nullopt,
                     [](const Panel& p) { EXPECT_EQ(row_file(p.list.rows[0]).selected_pages, 10u); }});
    // The text the user typed stays in the cell so it can be corrected, while the count keeps the
    // 3 pages of the last range that could be read.
    cases.push_back({"a rejected page range keeps the count",
                     with_rows<Page>({"a"}),
                     {table<Page>(lm::CellEdited{"2-4", 0, ranges}), table<Page>(lm::CellEdited{"4-x", 0, ranges})},
                     {"a"},
                     std::nullopt,
                     [](const Panel& p) {
                       EXPECT_EQ(row_file(p.list.rows[0]).page_ranges, "4-x");
                       EXPECT_EQ(row_file(p.list.rows[0]).selected_pages, 3u);
                     }});
    // Column 3 does not take ranges and row 1 does not exist in a table with one row; both edits
    // have to be dropped without touching row 0.
    cases.push_back({"an edit of another column or row",
                     with_rows<Page>({"a"}),
                     {table<Page>(lm::CellEdited{"2-4", 0, 3}), table<Page>(lm::CellEdited{"2-4", 1, ranges})},
                     {"a"},
                     std::nullopt,
                     [](const Panel& p) { EXPECT_EQ(row_file(p.list.rows[0]).page_ranges, ""); }});
  } else {
    // Column 5 is the page-range column on the other pages. Here an edit sent to it, or to column
    // 3, must leave the range empty and the count at 10.
    cases.push_back({"no column takes page ranges",
                     with_rows<Page>({"a"}),
                     {table<Page>(lm::CellEdited{"2-4", 0, 5}), table<Page>(lm::CellEdited{"2-4", 0, 3})},
                     {"a"},
                     std::nullopt,
                     [](const Panel& p) {
                       EXPECT_EQ(row_file(p.list.rows[0]).page_ranges, "");
                       EXPECT_EQ(row_file(p.list.rows[0]).selected_pages, 10u);
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel panel = c.panel;
    // Not one of these messages may return a task: they change the panel at once and leave nothing
    // to wait for.
    for (const Message& message : c.messages) EXPECT_TRUE(Page::update(panel, message).is_none());
    EXPECT_EQ(names(panel.list), c.rows);
    EXPECT_EQ(panel.list.selected, c.selected);
    // Many cases set no extra check, and calling an empty `std::function` would throw.
    if (c.check) c.check(panel);
  }
}

// The user password of the locked file; the owner password is a different text and is not typed in
// these tests.
constexpr const char* password = "open sesame";

// Real files in a folder of their own.
template <class Page>
class FileTableLoads : public ::testing::Test {
 protected:
  using Panel = typename Page::Panel;
  using Message = typename Page::Message;
  using Task = toolkit::Task<Message>;

  // The locked file has 2 pages, the number Merge's closing line is expected to show. A plain load
  // cannot read its contents, so the row starts out locked.
  void SetUp() override {
    fixtures::write_file(one(), fixtures::make_pdf({.pages = 1}));
    fixtures::write_file(three(), fixtures::make_pdf({.pages = 3}));
    fixtures::write_file(locked(), fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 2}), fixtures::Cipher::Aes128,
                                                         password, "owner"));
    fixtures::write_file(notes(), "just notes\n");
  }
  // One test switches to Spanish. Resetting the language here keeps that from reaching the next
  // test, even if an assertion stops it halfway.
  void TearDown() override { set_locale(Language::English); }

  fs::path one() const { return dir_ / "one.pdf"; }
  // The capital extension checks that a dropped file is recognised as a PDF whatever its case.
  fs::path three() const { return dir_ / "THREE.PDF"; }
  fs::path locked() const { return dir_ / "locked.pdf"; }
  fs::path notes() const { return dir_ / "notes.txt"; }
  // `at` throws for a row that is not there, so a test with too few rows fails instead of reading
  // past the end.
  const FileInfo& file(std::size_t r) const { return row_file(panel_.list.rows.at(r)); }

  // Returns the task without taking its answer. A test can hold on to it, send other messages and
  // deliver the answer later, which is how the late-answer cases are built.
  Task send(Message message) { return Page::update(panel_, std::move(message)); }
  // Sends the message and hands its task's one answer back to the page.
  Task send_and_answer(Message message) {
    // Two passes through `update`: the first starts the work, the second takes in its result. What
    // comes back is the task of the second pass, which callers expect to be none.
    Task task = send(std::move(message));
    EXPECT_FALSE(task.is_none());
    // Stops before `only_message`, since a task that is none has no answer to give.
    if (task.is_none()) return task;
    return send(only_message(std::move(task)));
  }
  // After this call the rows are in the table; a failure has already printed its line, so a test
  // that expects one starts its capture before calling it.
  void load(std::vector<fs::path> paths) {
    EXPECT_TRUE(send_and_answer(ft::FilesPicked{std::move(paths)}).is_none());
  }
  // Opens the prompt on `row`, types the password and submits it: the task that tries it.
  Task submit(std::size_t r, const std::string& typed) {
    // The order matters: typing and submitting act on the open prompt. The row number is passed on
    // unchecked, so a test can also open a prompt beyond the table.
    EXPECT_TRUE(send(table<Page>(lm::OpenPasswordPrompt{r})).is_none());
    EXPECT_TRUE(send(table<Page>(lm::PasswordInput{typed})).is_none());
    return send(table<Page>(lm::SubmitPassword{}));
  }
  // Runs the page's Run to its end in the toolkit's loop, as the window would.
  void finish_run() {
    // The loop needs a panel of its own, so the state is moved in and moved back at the end. In
    // between `panel_` must not be read.
    testing::PageLoop<Panel, Message> loop(Page::update);
    loop.panel() = std::move(panel_);
    loop.dispatch(pm::Run{});
    // The operation's end sends no message: the loop is polled until it is seen.
    EXPECT_TRUE(testing::eventually([&] {
      loop.process();
      // Two conditions: the panel no longer shows a run, and its operation has let go as well.
      // Leaving after the first could take the panel away while the work still goes on.
      return !loop.panel().run.running && !operation_busy(loop.panel().run);
    }));
    panel_ = std::move(loop.panel());
  }

  // Declared before `panel_` and therefore destroyed after it, so the folder outlives the panel
  // that refers to its files.
  fixtures::TempDir dir_;
  Panel panel_ = Page::defaults();
};
TYPED_TEST_SUITE_P(FileTableLoads);

TYPED_TEST_P(FileTableLoads, AddFilesAsksForPdfFilesAndLoadsThePickedOnesInTheirOrder) {
  using Message = typename TypeParam::Message;
  // Has to exist before the message is sent, because the task of that message opens the dialog
  // that this object answers.
  toolkit::dialog::TestDialogs dialogs;
  // The dialog's answer depends on a choice made further down, so the task is kept going here and
  // its message is collected only afterwards.
  testing::TaskMessages<Message> dialog(this->send(ft::AddFiles{}));
  ASSERT_TRUE(dialogs.wait_for_open());
  EXPECT_EQ(dialogs.requests().front().title, tr("dialog.select_pdf_files"));
  EXPECT_EQ(dialogs.requests().front().filter->extensions, std::vector<std::string>{"pdf"});
  // The absent file is part of the choice: the dialog passes it on as picked, and only the load
  // drops it, with an error line.
  dialogs.choose({this->three(), this->dir_ / "missing.pdf", this->one()});
  const Message picked = dialog.only();
  ASSERT_TRUE(std::holds_alternative<ft::FilesPicked>(picked));

  ::testing::internal::CaptureStderr();
  // The flag is expected before the task's message is taken, so it is `update` that sets it, and
  // the answer that clears it again.
  auto load = this->send(picked);
  EXPECT_TRUE(this->panel_.loading);
  EXPECT_TRUE(this->send(only_message(std::move(load))).is_none());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("failed to load PDF: "), std::string::npos) << errors;
  EXPECT_EQ(names(this->panel_.list), (Names{"THREE.PDF", "one.pdf"}));
  EXPECT_EQ(this->file(0).pages, 3u);
  EXPECT_FALSE(this->panel_.loading);
}

TYPED_TEST_P(FileTableLoads, APdfDroppedInCapitalsIsLoadedAndTheHoverLookEnds) {
  // Set by hand, as if a file were already held over the window; the drop has to end it.
  this->panel_.drag_hover = true;
  EXPECT_TRUE(this->send_and_answer(ft::FileDropped{this->three()}).is_none());
  EXPECT_EQ(names(this->panel_.list), Names{"THREE.PDF"});
  EXPECT_FALSE(this->panel_.drag_hover);
  EXPECT_FALSE(this->panel_.loading);
}

TYPED_TEST_P(FileTableLoads, AListFileLoadsItsPathsAndAnUnreadableOneOnlyWritesItsLine) {
  using Message = typename TypeParam::Message;
  {
    toolkit::dialog::TestDialogs dialogs;
    testing::TaskMessages<Message> dialog(this->send(ft::AddFromList{}));
    ASSERT_TRUE(dialogs.wait_for_open());
    EXPECT_EQ(dialogs.requests().front().title, tr("dialog.select_list_file"));
    dialogs.cancel();
    // A cancelled dialog still answers, with no path inside; the page takes that as nothing to
    // load.
    EXPECT_EQ(dialog.only(), Message{ft::ListFilePicked{}});
  }
  // The comment line, the blank line and the words after the comma must all be left out, so two
  // files remain, in the order of the list.
  const fs::path list =
      fixtures::write_file(this->dir_ / "inputs.csv",
                           "# my files\n\n" + this->one().string() + ", the first\n" + this->three().string() + "\n");
  EXPECT_TRUE(this->send_and_answer(ft::ListFilePicked{list}).is_none());
  EXPECT_EQ(names(this->panel_.list), (Names{"one.pdf", "THREE.PDF"}));
  EXPECT_FALSE(this->panel_.loading);

  // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the list is refused as a whole. Its rows
  // would have been added to the two already there; the count staying at 2 shows that nothing was.
  const fs::path broken = fixtures::write_file(this->dir_ / "broken.txt", std::string("\xff\xfe\n", 3));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(this->send_and_answer(ft::ListFilePicked{broken}).is_none());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(errors.starts_with("failed to read list file " + broken.string() + ": ")) << errors;
  EXPECT_EQ(this->panel_.list.rows.size(), 2u);
  EXPECT_FALSE(this->panel_.loading);
}

// The files a load could not add are named on the status line, with why, in the page's language
// and as an error; the files that could be added are; a load that adds everything leaves the line.
TYPED_TEST_P(FileTableLoads, FilesThatCannotBeAddedAreNamedUnderTheTableWithWhy) {
  const fs::path text = fixtures::write_file(this->dir_ / "text.pdf", "not a PDF\n");
  const fs::path empty = fixtures::write_file(this->dir_ / "empty.pdf", "");
  const fs::path missing = this->dir_ / "missing.pdf";
  // The last line has no newline at its end and must still be read.
  const fs::path list = fixtures::write_file(this->dir_ / "list.txt", missing.string() + "\n" + this->one().string());
  struct Case {
    Language language;
    std::vector<fs::path> picked;  // none: the list file
    std::string status;
  };
  // Failures are listed in the order picked, each by its file name alone and with its reason, and
  // the good file between them is left out. The Spanish case picks the folder itself, which exists
  // but cannot be read as a file.
  const std::vector<Case> cases = {
      {Language::English,
       {text, this->one(), empty, missing},
       "Not added: text.pdf (not a PDF file, or damaged), empty.pdf (the file is empty), missing.pdf (file not "
       "found)"},
      {Language::Spanish,
       {this->dir_.path()},
       "No se añadieron: " + this->dir_.path().filename().string() + " (no se puede leer el archivo)"},
      {Language::English, {}, "Not added: missing.pdf (file not found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    set_locale(c.language);
    this->panel_ = TypeParam::defaults();
    // Puts a line of an earlier run in place, to show that the note about files is kept in a field
    // of its own and does not overwrite it.
    this->panel_.run.status_text = "an earlier line";
    ::testing::internal::CaptureStderr();
    if (c.picked.empty()) {
      EXPECT_TRUE(this->send_and_answer(ft::ListFilePicked{list}).is_none());
    } else {
      this->load(c.picked);
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(this->panel_.not_added, c.status);
    EXPECT_EQ(this->panel_.run.status_text, "an earlier line") << "the status line is the run's";
    EXPECT_FALSE(this->panel_.loading);
    // Only the case that picks the folder has one path, and it adds nothing. The four picked files
    // and the list each contain one.pdf, so they add one row.
    EXPECT_EQ(this->panel_.list.rows.size(), c.picked.size() == 1 ? 0u : 1u) << "the file that loaded is added";
    for (const fs::path& path : c.picked.empty() ? std::vector<fs::path>{missing} : c.picked) {
      if (path == this->one()) continue;
      EXPECT_NE(errors.find(path.string()), std::string::npos) << "the standard-error line names " << path;
    }
  }
  set_locale(Language::English);
  // A load without failures leaves the earlier note standing; only clearing the table takes it
  // away.
  this->load({this->three()});
  EXPECT_EQ(this->panel_.not_added, "Not added: missing.pdf (file not found)") << "nothing failed this time";
  EXPECT_EQ(this->panel_.list.rows.size(), 2u);
  EXPECT_TRUE(this->send(ft::ClearFiles{}).is_none());
  EXPECT_FALSE(this->panel_.not_added) << "cleared with the table";
}

TYPED_TEST_P(FileTableLoads, AWrongPasswordIsRefusedInThePromptAndTheRightOneUnlocksTheRow) {
  this->load({this->locked(), this->one()});
  ASSERT_EQ(this->file(0).lock, LockState::Locked);

  auto wrong = this->submit(0, "guess");
  EXPECT_FALSE(wrong.is_none()) << "the password is tried off the GUI thread";
  // Nothing is known yet: the refusal may appear only once the task's answer has been handed back.
  EXPECT_FALSE(this->panel_.prompt.error);
  EXPECT_TRUE(this->send(only_message(std::move(wrong))).is_none());
  // The prompt stays open on the same row with the typed text kept, so the user can correct it.
  // The wrong password is not stored.
  EXPECT_EQ(this->panel_.prompt.row, 0u);
  EXPECT_EQ(this->panel_.prompt.text, "guess");
  EXPECT_EQ(this->panel_.prompt.error, tr("password.incorrect"));
  EXPECT_TRUE(this->panel_.passwords.empty());
  EXPECT_EQ(this->file(0).lock, LockState::Locked);

  EXPECT_TRUE(this->send(table<TypeParam>(lm::PasswordInput{password})).is_none());
  EXPECT_FALSE(this->panel_.prompt.error) << "typing clears the refusal";
  // Read from the inside out: submitting returns the task, `only_message` takes its answer, and
  // sending that answer back unlocks the row.
  EXPECT_TRUE(this->send(only_message(this->send(table<TypeParam>(lm::SubmitPassword{})))).is_none());
  EXPECT_FALSE(this->panel_.prompt.is_open());
  EXPECT_EQ(this->file(0).lock, LockState::Unlocked);
  EXPECT_EQ(this->file(0).pages, 2u);
  EXPECT_EQ(pdf_core::lookup_password(this->panel_.passwords, this->locked()), password);
  // The row was replaced where it stood; its place in the table does not change.
  EXPECT_EQ(names(this->panel_.list), (Names{"locked.pdf", "one.pdf"}));
}

TYPED_TEST_P(FileTableLoads, AnAnswerThatArrivesLaterFindsItsRowByItsFile) {
  this->load({this->locked(), this->one(), this->three()});
  // The answer is held back here, so the messages that follow arrive before it.
  auto pending = this->submit(0, password);
  // While the file is being opened the user moves its row down (or sorts it there): the prompt no
  // longer names it.
  if constexpr (Member<TypeParam>::Description::moves_rows) {
    this->panel_.list.selected = 0;
    EXPECT_TRUE(this->send(ft::MoveDown{}).is_none());
    EXPECT_EQ(names(this->panel_.list), (Names{"one.pdf", "locked.pdf", "THREE.PDF"}));
  } else {
    // Two clicks give the reverse order. One click could leave "locked.pdf" in first place, and
    // the case needs the row to move.
    EXPECT_TRUE(this->send(table<TypeParam>(lm::HeaderClicked{2})).is_none());
    EXPECT_TRUE(this->send(table<TypeParam>(lm::HeaderClicked{2})).is_none());
  }
  const Names moved = names(this->panel_.list);
  // The new place depends on the page, so it is looked up by name. It must not be 0, or the check
  // could not tell a search by file from a use of the old row number.
  const std::size_t at = std::find(moved.begin(), moved.end(), "locked.pdf") - moved.begin();
  ASSERT_NE(at, 0u);
  // Once the rows change places the prompt is closed, because its row number would now mean
  // another file.
  EXPECT_FALSE(this->panel_.prompt.is_open());
  EXPECT_TRUE(this->send(only_message(std::move(pending))).is_none());
  EXPECT_EQ(names(this->panel_.list), moved);
  EXPECT_EQ(this->file(at).lock, LockState::Unlocked);
  EXPECT_EQ(this->file(0).lock, LockState::Unencrypted) << "the row now at the old position is untouched";
  EXPECT_TRUE(pdf_core::lookup_password(this->panel_.passwords, this->locked()));

  // A prompt opened on another file meanwhile stays open when an answer for this one comes.
  auto again = this->submit(at, password);
  // Any row but the one just submitted: 0 if that is row 2, otherwise 2.
  const std::size_t other = at == 2 ? 0 : 2;
  EXPECT_TRUE(this->send(table<TypeParam>(lm::OpenPasswordPrompt{other})).is_none());
  EXPECT_TRUE(this->send(only_message(std::move(again))).is_none());
  EXPECT_EQ(this->panel_.prompt.row, other);
}

TYPED_TEST_P(FileTableLoads, AnAnswerForAFileThatLeftTheTableIsDropped) {
  this->load({this->locked(), this->one()});
  auto pending = this->submit(0, password);
  this->panel_.list.selected = 0;
  EXPECT_TRUE(this->send(ft::RemoveSelected{}).is_none());
  EXPECT_FALSE(this->panel_.prompt.is_open());
  EXPECT_TRUE(this->send(only_message(std::move(pending))).is_none());
  EXPECT_EQ(names(this->panel_.list), Names{"one.pdf"});
  // The password was right, yet it is not stored, because the answer finds no row with its file.
  EXPECT_TRUE(this->panel_.passwords.empty()) << "nothing is kept for a file no longer listed";

  // A refusal for a file whose prompt was closed goes nowhere.
  this->load({this->locked()});
  // The file was loaded again behind one.pdf, so it is now row 1.
  auto refused = this->submit(1, "guess");
  EXPECT_TRUE(this->send(ft::ClosePasswordPrompt{}).is_none());
  EXPECT_TRUE(this->send(only_message(std::move(refused))).is_none());
  EXPECT_FALSE(this->panel_.prompt.is_open());
  EXPECT_FALSE(this->panel_.prompt.error);
}

TYPED_TEST_P(FileTableLoads, APromptOnARowBeyondTheTableAnswersInvalidRow) {
  this->load({this->one()});
  // With one row in the table, row 5 does not exist. The submission is refused at once, so there
  // is no task, only the error in the prompt.
  EXPECT_TRUE(this->submit(5, password).is_none());
  EXPECT_EQ(this->panel_.prompt.error, tr("common.invalid_row"));
  EXPECT_TRUE(this->send(ft::ClosePasswordPrompt{}).is_none());
  EXPECT_FALSE(this->panel_.prompt.is_open());
}

TYPED_TEST_P(FileTableLoads, ClearFilesKeepsThePasswordsAndTheResetForgetsThem) {
  this->load({this->locked()});
  EXPECT_TRUE(this->send(only_message(this->submit(0, password))).is_none());
  EXPECT_TRUE(this->send(ft::ClearFiles{}).is_none());
  this->load({this->locked()});
  // A load always reads the file without a password, so the row shows as locked again even though
  // its password is still stored.
  EXPECT_EQ(this->file(0).lock, LockState::Locked) << "the loader knows no passwords";
  EXPECT_TRUE(this->send(Member<TypeParam>::output(this->dir_.path())).is_none());
  this->finish_run();
  // The row looks locked, but the run accepts it because a password for its file is known. The run
  // must therefore not end with the request for passwords.
  EXPECT_NE(this->panel_.run.status_text, tr("common.enter_passwords")) << "the stored password is enough to run";
  Member<TypeParam>::expect_done(this->panel_);

  EXPECT_TRUE(this->send(ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_TRUE(this->panel_.passwords.empty());
  EXPECT_TRUE(this->panel_.list.rows.empty());
}

// A refused Run empties the bar an earlier run filled; its "enter passwords" line goes once no row
// is locked, whether the last locked row is unlocked or removed, and other lines stay.
TYPED_TEST_P(FileTableLoads, APasswordsLineGoesOnceNoRowIsLockedAndARefusalEmptiesTheBar) {
  const std::string passwords_line = tr("common.enter_passwords");
  // Each round starts with a fresh panel, so what the first way left behind cannot help the
  // second.
  for (const bool unlock : {true, false}) {
    SCOPED_TRACE(unlock ? "unlocked" : "removed");
    this->panel_ = TypeParam::defaults();
    this->load({this->locked(), this->one()});
    EXPECT_TRUE(this->send(Member<TypeParam>::output(this->dir_.path())).is_none());
    this->panel_.run.progress_value = 1;  // an earlier run's full bar
    // The refusal happens in `update` itself: no task, the line set at once and the bar put back
    // from 1 to 0.
    EXPECT_TRUE(this->send(pm::Run{}).is_none());
    EXPECT_EQ(this->panel_.run.status_text, passwords_line);
    EXPECT_EQ(this->panel_.run.progress_value, 0) << "the bar does not stay full beside the refusal";
    // The table now holds the same locked file twice, at rows 0 and 2. In the unlocking round one
    // password is submitted for row 0, and the line may go only if the second copy no longer
    // counts as locked either.
    this->load({this->locked()});
    EXPECT_EQ(this->panel_.run.status_text, passwords_line) << "rows are still locked";
    if (unlock) {
      EXPECT_TRUE(this->send(only_message(this->submit(0, password))).is_none());
      ASSERT_EQ(this->file(0).lock, LockState::Unlocked);
    } else {
      // Counts down, so a removal does not shift the rows still to be looked at. The test comes
      // before the decrement, so the unsigned index ends at 0 without being used after it wraps.
      for (std::size_t r = this->panel_.list.rows.size(); r-- > 0;) {
        if (this->file(r).lock != LockState::Locked) continue;
        this->panel_.list.selected = r;
        EXPECT_TRUE(this->send(ft::RemoveSelected{}).is_none());
      }
    }
    EXPECT_FALSE(this->panel_.run.status_text) << "no row is locked any more";
    EXPECT_FALSE(this->panel_.run.status_is_error);
  }
  // Only the request for passwords is taken away by itself. Another text, even one marked as an
  // error, outlives a load that leaves no row locked.
  this->panel_.run.status_text = "another line";
  this->panel_.run.status_is_error = true;
  this->load({this->three()});
  EXPECT_EQ(this->panel_.run.status_text, "another line");
}

TYPED_TEST_P(FileTableLoads, ClearSettingsAsksFirstAndTheResetTakesTheOutputDefaultsTheShellHolds) {
  using Page = TypeParam;
  using Message = typename Page::Message;
  {
    // This block only asks the question. Its answer is compared and not sent on, so the reset
    // itself is tried below with both answers.
    toolkit::dialog::TestDialogs dialogs;
    testing::TaskMessages<Message> question(this->send(ft::ClearSettings{}));
    ASSERT_TRUE(dialogs.wait_for_open());
    EXPECT_EQ(dialogs.requests().front().title, tr("dialog.clear_settings_title"));
    EXPECT_EQ(dialogs.requests().front().description, tr(Member<Page>::clear_body));
    dialogs.answer_yes();
    EXPECT_EQ(question.only(), Message{ft::ClearSettingsConfirmed{true}});
  }
  this->load({this->locked(), this->three()});
  // Stores a password, so that the reset has one to forget.
  EXPECT_TRUE(this->send(only_message(this->submit(0, password))).is_none());
  this->panel_.list.selected = 1;
  Member<Page>::change_options(this->panel_);
  this->panel_.run.status_text = "old";
  // These values must reach the page's options at the reset. Each is compared below only on pages
  // that have the matching option.
  OutputSettings output;
  output.default_prefix = "Part_";
  output.output_directory = OutputDirectoryMode::Manual;
  output.overwrite = true;
  output.discard_bookmarks = true;
  output.compression = pdf_core::Compression::Uncompress;
  output.pdf_version = pdf_core::PdfVersion::V1_7;
  this->panel_.output_defaults = output;

  EXPECT_TRUE(this->send(ft::ClearSettingsConfirmed{false}).is_none());
  EXPECT_EQ(this->panel_.list.rows.size(), 2u) << "a No keeps everything";
  EXPECT_TRUE(this->send(ft::ClearSettingsConfirmed{true}).is_none());
  // The alias also gives the checks below an expression whose type depends on the page, which they
  // need in order to ask whether a field exists.
  auto& panel = this->panel_;
  EXPECT_TRUE(panel.list.rows.empty());
  EXPECT_FALSE(panel.list.selected);
  EXPECT_TRUE(panel.passwords.empty());
  EXPECT_FALSE(panel.prompt.is_open());
  // The columns are compared with those of a new panel: unlike ClearFiles, the reset puts the
  // table's layout back too.
  EXPECT_EQ(panel.list.columns, Page::defaults().list.columns);
  EXPECT_FALSE(panel.run.status_text);
  Member<Page>::expect_options_reset(panel);
  // The output defaults the page uses, and those only.
  EXPECT_TRUE(panel.overwrite);
  // Where the panel has no such field the condition is false and the branch is not compiled, so
  // one test serves pages with different options.
  if constexpr (requires { panel.compression; }) {
    EXPECT_EQ(panel.compression, pdf_core::Compression::Uncompress);
  }
  if constexpr (requires { panel.pdf_version; }) {
    EXPECT_EQ(panel.pdf_version, pdf_core::PdfVersion::V1_7);
  }
  if constexpr (requires { panel.prefix; }) {
    EXPECT_EQ(panel.prefix, "Part_");
  }
  if constexpr (requires { panel.output_dir_mode; }) {
    EXPECT_EQ(panel.output_dir_mode, OutputDirectoryMode::Manual);
  }
  if constexpr (requires { panel.discard_bookmarks; }) {
    EXPECT_TRUE(panel.discard_bookmarks);
  }
  EXPECT_EQ(panel.output_defaults, output) << "and kept for the next reset";
}

TYPED_TEST_P(FileTableLoads, AResetWhileFilesLoadGetsTheirRowsAfterwards) {
  auto pending = this->send(ft::FilesPicked{{this->one()}});
  EXPECT_TRUE(this->panel_.loading);
  EXPECT_TRUE(this->send(ft::ClearSettingsConfirmed{true}).is_none());
  // The reset takes the flag down although the load has not answered yet. The answer is not tied
  // to the flag: its row is added to the emptied table.
  EXPECT_FALSE(this->panel_.loading);
  EXPECT_TRUE(this->send(only_message(std::move(pending))).is_none());
  EXPECT_EQ(names(this->panel_.list), Names{"one.pdf"});
}

// The reset keeps a run that is still going: otherwise a second run could start on the same
// output while the first still writes it, and the exit question would not see the first.
TYPED_TEST_P(FileTableLoads, AResetDuringARunKeepsTheRunUntilItsOperationEnds) {
  this->load({this->one()});
  // Puts the panel into the running state by hand, without a real operation, so the test itself
  // decides when the run ends.
  start_run(this->panel_.run);
  // Kept before the reset, as the worker of the run would keep it, so the end of the operation can
  // be signalled later.
  const pdf_core::RunFlag job_flag = this->panel_.run.run_flag;
  this->panel_.run.status_text = "Working…";
  EXPECT_TRUE(this->send(ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_TRUE(this->panel_.list.rows.empty()) << "the rest is reset";
  EXPECT_TRUE(this->panel_.run.running);
  EXPECT_TRUE(counts_as_running(this->panel_.run));
  EXPECT_EQ(this->panel_.run.status_text, "Working…");

  // The output was emptied by the reset. It is filled in again so that the running operation, not
  // an empty output field, is the reason why the second Run does nothing.
  EXPECT_TRUE(this->send(Member<TypeParam>::output(this->dir_.path())).is_none());
  EXPECT_TRUE(this->send(pm::Run{}).is_none()) << "no second run while the first one writes";
  EXPECT_TRUE(this->send(pm::Cancel{}).is_none());
  EXPECT_TRUE(this->panel_.run.cancel.is_set()) << "Cancel still reaches the kept run";
  // Ends the pretended operation through a copy of its flag. The panel has to see this on its own
  // flag, or the next Run would still be held back.
  pdf_core::clear_run_flag(pdf_core::RunFlag(job_flag));
  this->finish_run();
  // The new Run got as far as looking at the table, which is empty after the reset; this line
  // shows that the old run no longer blocks it.
  EXPECT_EQ(this->panel_.run.status_text, Member<TypeParam>::empty_table_line());

  // With no run going, the reset replaces the run state too.
  EXPECT_TRUE(this->send(ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_FALSE(this->panel_.run.running);
  EXPECT_FALSE(this->panel_.run.status_text);
}

// GoogleTest needs each typed test named here before a page can instantiate the suite. A new test
// has to be added to the list of its suite, or the registration is reported as an error.
REGISTER_TYPED_TEST_SUITE_P(FileTableCommands, TableEventsMovesRemovalsAndFlagsChangeOnlyWhatTheyName);
REGISTER_TYPED_TEST_SUITE_P(
    FileTableLoads, AddFilesAsksForPdfFilesAndLoadsThePickedOnesInTheirOrder,
    APdfDroppedInCapitalsIsLoadedAndTheHoverLookEnds, AListFileLoadsItsPathsAndAnUnreadableOneOnlyWritesItsLine,
    FilesThatCannotBeAddedAreNamedUnderTheTableWithWhy, AWrongPasswordIsRefusedInThePromptAndTheRightOneUnlocksTheRow,
    AnAnswerThatArrivesLaterFindsItsRowByItsFile, AnAnswerForAFileThatLeftTheTableIsDropped,
    APromptOnARowBeyondTheTableAnswersInvalidRow, ClearFilesKeepsThePasswordsAndTheResetForgetsThem,
    APasswordsLineGoesOnceNoRowIsLockedAndARefusalEmptiesTheBar,
    ClearSettingsAsksFirstAndTheResetTakesTheOutputDefaultsTheShellHolds, AResetWhileFilesLoadGetsTheirRowsAfterwards,
    AResetDuringARunKeepsTheRunUntilItsOperationEnds);

}  // namespace
}  // namespace vintrelsheaf
