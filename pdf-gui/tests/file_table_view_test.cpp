// The file table's view: texts cut where their room ends, the fitting of the columns,
// and what each press, drag and keystroke on the table sends.
#include "widgets/list_view/view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "support/draw_log.hpp"
#include "support/screen.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf {
namespace {

using pdf_core::FileInfo;
using pdf_core::LockState;
using pdf_core::MixInput;
using testing::file_row;
using testing::merge_list;
using toolkit::Node;
namespace m = list_message;
using Msgs = std::vector<ListMessage>;

// A text cell too long for its column ends with an ellipsis where its room ends, measured, and
// shows whole in a tip while the pointer is over it; a text that fits shows whole and has no tip.
TEST(FileTableView, CutCellsEndWithAnEllipsisAndShowWholeInATip) {
  const std::string long_name = "a very long file name that cannot fit in its column of the table.pdf";
  ListState<FileInfo> list = merge_list({file_row(long_name), file_row("b.pdf")});
  testing::Screen<ListMessage> screen({1000, 250});
  screen.view(file_table(table_config(list, std::nullopt)));
  const testing::MergeGeometry at{0, 0};
  const toolkit::Metrics& metrics = testing::headless_platform().metrics();
  const auto width_of = [&](const testing::DrawnText& t) {
    return metrics.measure(toolkit::single_line(t.content, t.size, toolkit::LineHeight::relative(1.3f), t.font))
        .width;
  };
  const auto cut_name = [&](const testing::DrawLog& log) -> const testing::DrawnText* {
    for (const testing::DrawnText& t : log.texts)
      if (t.content.starts_with("a very long") && t.content.ends_with("\u2026")) return &t;
    return nullptr;
  };
  testing::DrawLog log = testing::record(screen);
  const testing::DrawnText* shown = cut_name(log);
  ASSERT_NE(shown, nullptr) << "the name ends with an ellipsis";
  EXPECT_LE(width_of(*shown), 192 - 2 * 8);
  EXPECT_GT(width_of(*shown), 192 - 2 * 8 - 20) << "cut where the room ends, not before";
  EXPECT_EQ(log.text(long_name), nullptr) << "no tip before the pointer is over it";
  EXPECT_NE(log.text("b.pdf"), nullptr) << "a name that fits shows whole";

  screen.move_to({at.column_x(2) + 40, at.line_y(0)});
  log = testing::record(screen);
  EXPECT_NE(log.text(long_name), nullptr) << "the whole name in a tip";
  screen.move_to({at.column_x(2) + 40, at.line_y(1)});
  log = testing::record(screen);
  EXPECT_EQ(log.text(long_name), nullptr) << "the tip goes with the pointer";
  std::size_t tips = 0;
  for (const testing::DrawnText& t : log.texts) tips += t.content == "b.pdf";
  EXPECT_EQ(tips, 1u) << "a text that fits has no tip";
}

// A title too long for its column ends with an ellipsis and keeps its sort arrow whole after it;
// the whole title shows in a tip.
TEST(FileTableView, CutTitlesKeepTheirSortArrow) {
  ListState<FileInfo> list = merge_list({file_row("a.pdf")});
  list.columns[6].width = 60;  // "Selected pages"
  list.sort_column = 6;
  testing::Screen<ListMessage> screen({1000, 250});
  screen.view(file_table(table_config(list, std::nullopt)));
  testing::DrawLog log = testing::record(screen);
  const testing::DrawnText* title = nullptr;
  for (const testing::DrawnText& t : log.texts)
    if (t.content.ends_with("\u2026 \u25B2")) title = &t;
  ASSERT_NE(title, nullptr) << "the arrow follows the ellipsis";
  EXPECT_TRUE(title->content.starts_with("S")) << title->content;
  EXPECT_EQ(log.text("Selected pages"), nullptr);
  float x = 1;
  for (std::size_t c = 0; c < 6; ++c) x += shown_width(list.columns[c]) + 1;
  screen.move_to({x + 20, 1 + 14});
  log = testing::record(screen);
  EXPECT_NE(log.text("Selected pages"), nullptr) << "the whole title in a tip";
}

TEST(EstimateTextWidth, ReckonsSixPointTwoTenthsOfTheSizePerCharacter) {
  EXPECT_FLOAT_EQ(estimate_text_width("Merge", 13), 13 * 5 * 0.62f);
  EXPECT_FLOAT_EQ(estimate_text_width("Fusi\u00f3n", 13), 13 * 6 * 0.62f);
  EXPECT_FLOAT_EQ(estimate_text_width("", 13), 0);
}

// The nodes of a table built by list_table for the given width.
struct Laid {
  explicit Laid(const ListState<FileInfo>& list, float available, float height = 300) : screen({available, height}) {
    screen.view(list_table(table_config(list, std::nullopt), {available, height}));
  }
  const Node& root() { return screen.ui().layout(); }
  // container > column > scrollable > sheet column
  const Node& sheet() { return root().children[0].children[1].children[0]; }
  const Node& header_line() { return sheet().children[0].children[0]; }
  const Node& body_line(std::size_t row) { return sheet().children[2].children[0].children[row]; }
  // The header's cells: the columns', and no filler after them.
  const std::vector<Node>& header_cells() { return header_line().children; }
  testing::Screen<ListMessage> screen;
};

TEST(FileTableView, LinesTakeTheAvailableWidthOrTheMinimumAndThenScroll) {
  const ListState<FileInfo> list = merge_list({file_row("a.pdf"), file_row("b.pdf")});
  ASSERT_EQ(columns_width(list.columns), 887);
  struct Case {
    float available;
    float line_width;
    float dates;  // the last column, Modified
  };
  const Case cases[] = {
      // The dates take the room beside the other columns: the least width's 48 and its separator,
      // and the slack beyond it.
      {1000, 1000, 128 + 49 + 1000 - 887},
      {887, 887, 128 + 49},
      {700, 887, 128 + 49},  // narrower than the minimum: the columns keep their widths
  };
  for (const Case& c : cases) {
    Laid laid(list, c.available);
    EXPECT_EQ(laid.header_line().size.width, c.line_width) << c.available;
    EXPECT_EQ(laid.body_line(1).size.width, c.line_width) << c.available;
    ASSERT_EQ(laid.header_cells().size(), 8u) << "no filler beside the dates";
    EXPECT_EQ(laid.header_cells().back().size.width, c.dates) << c.available;
    EXPECT_EQ(laid.header_cells()[2].size.width, 192) << "the other columns keep their widths";
    EXPECT_EQ(laid.body_line(1).size.height, 29);
  }
}

// A Merge table in a 1000 x 250 window, its frame at (0, 0).
class TableScreen : public ::testing::Test {
 protected:
  void show() { screen.view(file_table(table_config(list, prompt_view(prompt)))); }
  // Applies what the table sent, as a panel would, and rebuilds.
  void apply(const Msgs& messages) {
    for (const ListMessage& message : messages) apply_list_message(list, message);
    show();
  }

  ListState<FileInfo> list = merge_list({file_row("a.pdf", 1, 10), file_row("b.pdf", 2, 10, 0, LockState::Locked),
                                         file_row("c.pdf", 3, 10, 0, LockState::Unlocked)});
  TablePrompt prompt;
  testing::Screen<ListMessage> screen{{1000, 250}};
  const testing::MergeGeometry at{0, 0};
};

TEST_F(TableScreen, HeaderTitlesSortAndTheirDividersResize) {
  show();
  const float name_right = at.column_x(2) + 192;
  EXPECT_EQ(screen.click({at.column_x(2) + 40, at.header_y() + 14}), (Msgs{m::HeaderClicked{2}}));
  EXPECT_EQ(screen.click({at.column_x(0) + 20, at.header_y() + 14}), Msgs{}) << "# does not sort";
  EXPECT_EQ(screen.click({at.column_x(2) + 40, at.header_y() + 2}), Msgs{}) << "above the title's line";
  // Presses 3 px either side of Name's right edge drag Name and sort nothing.
  for (float x : {name_right - 3, name_right + 3}) {
    screen.move_to({x, at.header_y() + 14});
    EXPECT_EQ(screen.cursor_shape(), toolkit::MouseInteraction::ResizingHorizontally);
    EXPECT_EQ(screen.press(), Msgs{});
    EXPECT_EQ(screen.move_to({x + 40, at.header_y() + 20}), (Msgs{m::ColumnDrag{2, 40}}));
    EXPECT_EQ(screen.move_to({x + 30, at.header_y() + 60}), (Msgs{m::ColumnDrag{2, 30}}));
    EXPECT_EQ(screen.release(), (Msgs{m::ColumnDragEnd{}}));
  }
}

// A language switched while the page is open renames the header on the next frame: the columns keep
// keys, not texts of the language they were built in.
TEST_F(TableScreen, HeaderTitlesFollowALanguageSwitch) {
  struct Case {
    Language language;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {Language::English, {"Name", "Size", "Pages", "Page ranges", "Selected pages", "Modified"}},
      // "Páginas" and "Páginas seleccionadas" are cut to their columns' widths.
      {Language::Spanish, {"Nombre", "Tama\u00f1o", "Intervalos de p\u00e1ginas", "Modificado"}},
      {Language::English, {"Name", "Pages"}},
  };
  for (const Case& c : cases) {
    set_locale(c.language);
    show();
    const testing::DrawLog log = testing::record(screen);
    for (const std::string& title : c.titles) EXPECT_NE(log.text(title), nullptr) << title;
  }
  set_locale(Language::English);
}

TEST_F(TableScreen, DraggingADividerNarrowsTheDatesAndThenScrollsTheTable) {
  show();
  const Node* header = &screen.ui().layout().children[0].children[0].children[1].children[0].children[0].children[0];
  ASSERT_EQ(header->children.size(), 8u);
  const std::size_t dates = 7;
  ASSERT_EQ(header->children[dates].size.width, 128 + 49 + 1000 - 887);
  const float name_right = at.column_x(2) + 192;
  struct Step {
    float to;  // cursor offset from the press
    float name_width;
    float dates_width;
    float line_width;
  };
  // The dates have 113 px beyond their 128 and the 49 the least width keeps for them; past 113 px
  // more for Name they keep those 177 and the lines grow.
  const Step steps[] = {{50, 242, 240, 1000},
                        {113, 305, 177, 1000},
                        {200, 392, 177, 1087},
                        {-100, 92, 390, 1000},
                        {-280, 48, 434, 1000}};
  screen.move_to({name_right, at.header_y() + 14});
  screen.press();
  for (const Step& s : steps) {
    apply(screen.move_to({name_right + s.to, at.header_y() + 14}));
    header = &screen.ui().layout().children[0].children[0].children[1].children[0].children[0].children[0];
    EXPECT_EQ(header->children[2].size.width, s.name_width) << s.to;
    EXPECT_EQ(header->children[dates].size.width, s.dates_width) << s.to;
    EXPECT_EQ(header->size.width, s.line_width) << s.to;
  }
  apply(screen.release());
  EXPECT_EQ(list.columns[2].width, 48) << "committed at the floor";
  EXPECT_FALSE(list.columns[2].drag_delta);
}

TEST_F(TableScreen, WiderThanTheWindowTheWholeTableScrollsSideways) {
  list.columns[2].width = 400;  // the lines are 1095 wide in a 1000 px window
  show();
  screen.move_to({500, at.line_y(0)});
  screen.wheel(0, -3);  // right
  EXPECT_EQ(screen.click({at.column_x(2) + 40 - 95, at.header_y() + 14}), (Msgs{m::HeaderClicked{2}}))
      << "the header moved with the body";
  EXPECT_EQ(screen.click({at.column_x(2) + 40 - 95, at.line_y(1)}), (Msgs{m::SelectRow{1}}));
}

TEST_F(TableScreen, PressesSelectRowsUnlessACellTakesThem) {
  show();
  EXPECT_EQ(screen.click({at.column_x(3) + 10, at.line_y(2)}), (Msgs{m::SelectRow{2}})) << "a text cell";
  EXPECT_EQ(screen.click({at.column_x(2) + 2, at.line_y(0)}), (Msgs{m::SelectRow{0}})) << "a cell's padding";
  EXPECT_EQ(screen.click({980, at.line_y(1)}), (Msgs{m::SelectRow{1}})) << "the dates' free room";
  EXPECT_EQ(screen.click({at.column_x(2) - 1, at.line_y(1)}), (Msgs{m::SelectRow{1}})) << "a separator";
  EXPECT_EQ(screen.click({at.column_x(1) + 24, at.line_y(1)}), (Msgs{m::OpenPasswordPrompt{1}})) << "closed padlock";
  EXPECT_EQ(screen.click({at.column_x(1) + 24, at.line_y(2)}), (Msgs{m::SelectRow{2}})) << "open padlock is inert";
  EXPECT_EQ(screen.click({at.column_x(1) + 24, at.line_y(0)}), (Msgs{m::SelectRow{0}})) << "no padlock";
  EXPECT_EQ(screen.click({at.column_x(5) + 20, at.line_y(1)}), Msgs{}) << "the page-range field takes its press";
  EXPECT_EQ(screen.type("2"), (Msgs{m::CellEdited{"2", 1, 5}}));
  EXPECT_EQ(screen.click({at.column_x(2) + 20, at.line_y(5)}), Msgs{}) << "below the last row";
}

TEST_F(TableScreen, OnlyThePromptsRowShowsThePromptAndItTakesThePassword) {
  open_prompt(prompt, list, 1);
  show();
  // The padlock's box ends at (lock x + 32, line top + 22.5); the prompt starts 2 px beyond.
  const float card_x = at.column_x(1) + 32 + 2;
  const float card_y = at.body_y() + 29 + 22.5f + 2;
  // The field: card padding 10, field padding 8.
  EXPECT_EQ(screen.click({card_x + 10 + 20, card_y + 10 + 10}), Msgs{});
  EXPECT_EQ(screen.type("s"), (Msgs{m::PasswordInput{"s"}}));
  EXPECT_EQ(screen.key(toolkit::keyboard::Key::named(toolkit::keyboard::Named::Enter)), (Msgs{m::SubmitPassword{}}));
  // The Unlock button sits right of the 200-px field and an 8-px gap.
  EXPECT_EQ(screen.click({card_x + 10 + 200 + 8 + 20, card_y + 10 + 10}), (Msgs{m::SubmitPassword{}}));
  // Clicking outside the prompt goes to the table below and leaves the prompt be.
  EXPECT_EQ(screen.click({at.column_x(7) + 20, at.line_y(0)}), (Msgs{m::SelectRow{0}}));

  // A prompt pointed at an unencrypted row shows nothing there.
  open_prompt(prompt, list, 0);
  show();
  EXPECT_EQ(screen.click({card_x + 10 + 20, at.body_y() + 22.5f + 2 + 20}), (Msgs{m::SelectRow{1}}));
}

// Where the body's lines are scrolled to: the innermost scrollable's offset and the height of
// its view.
struct BodyScroll {
  float offset = 0;
  float view = 0;
};
BodyScroll body_scroll(toolkit::UserInterface<ListMessage>& ui) {
  struct Find final : toolkit::Operation {
    void scrollable(toolkit::Scrolling& scrolling, toolkit::FunctionRef<void(toolkit::Operation&)> content) override {
      found = {scrolling.offset().y, scrolling.viewport().height};
      content(*this);
    }
    BodyScroll found;
  } find;
  ui.operate(find);
  return find.found;
}

std::size_t focus_stops(toolkit::UserInterface<ListMessage>& ui) {
  toolkit::operation::FocusCount count;
  ui.operate(count);
  return count.total;
}

// The body of a table with rows is the Tab stop after the sort titles and before the first row's
// field. There the arrows, Home and End select rows, the selected one scrolled whole into view;
// Delete, the Ctrl shortcuts, Space and Enter go on to the window. An empty table has no such stop.
TEST(FileTableBody, KeysSelectRowsAndKeepTheSelectedOneInView) {
  using toolkit::keyboard::Key;
  using toolkit::keyboard::Named;
  std::vector<FileInfo> rows;
  for (char name = 'a'; name < 'a' + 12; ++name) rows.push_back(file_row(std::string(1, name) + ".pdf"));
  ListState<FileInfo> list = merge_list(rows);
  const std::size_t last = rows.size() - 1;
  testing::Screen<ListMessage> screen({1000, 250});
  const auto show = [&] { screen.view(file_table(table_config(list, std::nullopt))); };
  const testing::MergeGeometry at{0, 0};
  const auto titles = static_cast<std::size_t>(
      std::count_if(list.columns.begin(), list.columns.end(), [](const ListColumn& c) { return c.sortable; }));

  ListState<FileInfo> empty = merge_list();
  screen.view(file_table(table_config(empty, std::nullopt)));
  EXPECT_EQ(focus_stops(screen.ui()), titles) << "an empty table: its titles alone";

  show();
  for (std::size_t i = 0; i < titles; ++i) screen.key(Key::named(Named::Tab));
  EXPECT_EQ(screen.key(Key::named(Named::ArrowDown)), Msgs{}) << "the last title has the focus";
  screen.key(Key::named(Named::Tab));
  // The ring: the theme's primary colour, 2 px, round the body's part in view.
  const testing::DrawLog log = testing::record(screen);
  const toolkit::Color primary = toolkit::Theme::light().palette().primary;
  const auto ring = std::find_if(log.quads.begin(), log.quads.end(), [&](const testing::DrawnQuad& q) {
    return q.border.width == toolkit::focus::RING_WIDTH && q.border.color == primary;
  });
  ASSERT_NE(ring, log.quads.end()) << "no ring";
  EXPECT_EQ(ring->bounds.y, at.body_y());
  EXPECT_EQ(ring->bounds.height, body_scroll(screen.ui()).view);

  struct Case {
    std::optional<std::size_t> selected;
    Named key;
    std::optional<std::size_t> sent;  // the row selected, none for a key that changes nothing
  };
  const std::vector<Case> cases = {
      {std::nullopt, Named::ArrowDown, 0},
      {std::nullopt, Named::ArrowUp, 0},
      {3, Named::ArrowDown, 4},
      {3, Named::ArrowUp, 2},
      {std::nullopt, Named::End, last},
      {last, Named::ArrowDown, std::nullopt},
      {0, Named::ArrowUp, std::nullopt},
      {7, Named::Home, 0},
      {2, Named::End, last},
      {last, Named::ArrowUp, last - 1},
      {5, Named::Home, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.selected) + " " + std::to_string(static_cast<int>(c.key)));
    list.selected = c.selected;
    show();
    const Msgs sent = screen.key(Key::named(c.key));
    EXPECT_EQ(screen.last().statuses, std::vector{toolkit::EventStatus::Captured});
    if (c.sent) EXPECT_EQ(sent, (Msgs{m::SelectRow{*c.sent}}));
    else EXPECT_EQ(sent, Msgs{});
    for (const ListMessage& message : sent) apply_list_message(list, message);
    show();
    ASSERT_TRUE(list.selected);
    const float top = 29 * static_cast<float>(*list.selected);
    const BodyScroll scroll = body_scroll(screen.ui());
    EXPECT_GE(top, scroll.offset) << "the selected row's top shows";
    EXPECT_LE(top + 29, scroll.offset + scroll.view) << "the selected row's bottom shows";
  }

  // Several presses before the table is rebuilt go on from the row the last one chose.
  list.selected = 2;
  show();
  EXPECT_EQ(screen.key(Key::named(Named::ArrowDown)), (Msgs{m::SelectRow{3}}));
  EXPECT_EQ(screen.key(Key::named(Named::ArrowDown)), (Msgs{m::SelectRow{4}}));

  // What the body leaves to the window: Delete (which removes the selected row there), the
  // shortcuts, Space, Enter, and the arrows with a modifier.
  const auto press = [](Key key, toolkit::keyboard::Modifiers modifiers) {
    return toolkit::Event{toolkit::keyboard::Event{toolkit::keyboard::KeyPressed{std::move(key), modifiers, {}}}};
  };
  const toolkit::keyboard::Modifiers none{}, ctrl{false, true}, shift{true};
  for (const toolkit::Event& event : std::vector{
           press(Key::named(Named::Delete), none), press(Key::character("o"), ctrl), press(Key::character("r"), ctrl),
           press(Key::named(Named::Space), none), press(Key::named(Named::Enter), none),
           press(Key::named(Named::ArrowDown), ctrl), press(Key::named(Named::ArrowDown), shift)}) {
    EXPECT_EQ(screen.send(event), Msgs{});
    EXPECT_EQ(screen.last().statuses, std::vector{toolkit::EventStatus::Ignored});
  }

  // The next stop is the first row's page-range field; Shift+Tab comes back to the body.
  screen.key(Key::named(Named::Tab));
  EXPECT_EQ(screen.type("2"), (Msgs{m::CellEdited{"2", 0, 5}}));
  screen.send(press(Key::named(Named::Tab), shift));

  // The last row scrolled into view is where the pointer finds it; the press takes the focus away.
  list.selected = 0;
  show();
  EXPECT_EQ(screen.key(Key::named(Named::End)), (Msgs{m::SelectRow{last}}));
  apply_list_message(list, ListMessage{m::SelectRow{last}});
  show();
  const BodyScroll scroll = body_scroll(screen.ui());
  EXPECT_GT(scroll.offset, 0);
  screen.picture("file_table_body_focused_light");
  set_theme(Theme::Dark);
  show();
  screen.picture("file_table_body_focused_dark");
  set_theme(Theme::Light);
  show();
  EXPECT_EQ(screen.click({at.column_x(3) + 10, at.line_y(static_cast<int>(last)) - scroll.offset}),
            (Msgs{m::SelectRow{last}}));
  EXPECT_EQ(screen.key(Key::named(Named::ArrowUp)), Msgs{}) << "the body lost the focus to the press";
}

TEST(MixTableView, PaceAndReverseCellsSendTheirRowEvents) {
  ListState<MixInput> list;
  list.columns = file_table_columns(FileTable::Mix, std::vector<float>(10, 60.f));
  list.rows = {{file_row("a.pdf"), 3, false}, {file_row("b.pdf"), 1, true}};
  testing::Screen<ListMessage> screen({1000, 200});
  screen.view(file_table(table_config(list, std::nullopt)));
  // Ten 60-px columns: column c starts at 1 + 61 c.
  const auto column_x = [](int c) { return 1.f + 61.f * float(c); };
  const float row_1 = 1 + 29 + 1 + 29 + 14.5f;
  EXPECT_EQ(screen.click({column_x(8) + 30, row_1}), (Msgs{m::RowToggled{1}}));
  EXPECT_EQ(screen.click({column_x(7) + 30, row_1}), Msgs{});
  EXPECT_EQ(screen.type("2"), (Msgs{m::RowTextEdited{"12", 1}})) << "the field holds the pace, 1";
}

// While a pace cell is edited it shows what was typed, an empty cell included, whatever the row
// stores meanwhile (1 for an empty text); so End, BackSpace and 3 make the pace 3, not 31. Once the
// focus leaves the cell, it shows the stored pace.
TEST(MixTableView, APaceCellShowsWhatWasTypedAndThenTheStoredPace) {
  ListState<MixInput> list;
  list.columns = file_table_columns(FileTable::Mix, std::vector<float>(10, 60.f));
  list.rows = {{file_row("a.pdf"), 1, false}, {file_row("b.pdf"), 1, false}};
  testing::Screen<ListMessage> screen({1000, 200});
  const auto show = [&] { screen.view(file_table(table_config(list, std::nullopt))); };
  // The row stores what the page would: the pace typed, or 1 for a text that is no pace.
  const auto store = [&](const Msgs& sent) {
    for (const ListMessage& message : sent)
      if (const auto* edit = std::get_if<m::RowTextEdited>(&message)) {
        const bool number = !edit->text.empty() && edit->text.find_first_not_of("0123456789") == std::string::npos;
        const unsigned long pace = number ? std::stoul(edit->text) : 1;
        list.rows[edit->row].pace = pace >= 2 ? static_cast<std::uint32_t>(pace) : 1;
      }
    show();
    return sent;
  };
  const auto pace_text = [&]() -> const testing::DrawnText* {
    const testing::DrawLog log = testing::record(screen);
    for (const testing::DrawnText& t : log.texts)
      if (t.position.x >= 1 + 61 * 7 && t.position.x < 1 + 61 * 8 && t.position.y > 1 + 29 &&
          t.position.y < 1 + 29 + 1 + 29)
        return &t;
    return nullptr;
  };
  show();
  const float row_0 = 1 + 29 + 1 + 14.5f;
  const float pace_x = 1 + 61 * 7 + 30;
  ASSERT_EQ(screen.click({pace_x, row_0}), Msgs{});
  store(screen.key(toolkit::keyboard::Key::named(toolkit::keyboard::Named::End)));
  EXPECT_EQ(store(screen.key(toolkit::keyboard::Key::named(toolkit::keyboard::Named::Backspace))),
            (Msgs{m::RowTextEdited{"", 0}}));
  EXPECT_EQ(list.rows[0].pace, 1u);
  const testing::DrawnText* shown = pace_text();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->color, current_palette().muted_text) << "the cell stays empty: only its placeholder shows";
  EXPECT_EQ(store(screen.type("3")), (Msgs{m::RowTextEdited{"3", 0}}));
  EXPECT_EQ(list.rows[0].pace, 3u);
  store(screen.key(toolkit::keyboard::Key::named(toolkit::keyboard::Named::Backspace)));
  EXPECT_EQ(store(screen.type("x")), (Msgs{m::RowTextEdited{"x", 0}}));
  EXPECT_EQ(list.rows[0].pace, 1u);
  shown = pace_text();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->content, "x") << "what was typed, while the row stores 1";

  // The focus goes to the second row's cell: the first shows its stored pace.
  store(screen.click({pace_x, row_0 + 29}));
  shown = pace_text();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->content, "1");
  EXPECT_EQ(shown->color, current_palette().body_text);
}

}  // namespace
}  // namespace vintrelsheaf
