// The file table's view: texts cut by counting characters, the fitting of columns and filler,
// and what each press, drag and keystroke on the table sends.
#include "widgets/list_view/view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST(TruncateCellText, CountsCharactersAtSevenPointTwoPixels) {
  struct Case {
    std::string text;
    float width;
    std::string shown;
  };
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  const std::string twenty_four = "abcdefghijklmnopqrstuvwx";
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      // A body cell 192 px wide leaves 176 px: 24 characters.
      {thirty, 192 - 16, "abcdefghijklmnopqrstuvw\u2026"},
      {twenty_four, 192 - 16, twenty_four},
      // A 48-px column: 4 characters of body text and 4 of a title (48 - 18 = 30 px).
      {"1234", 48 - 16, "1234"},
      {"12345", 48 - 16, "123\u2026"},
      {"Size", 48 - 18, "Size"},
      {"Pages", 48 - 18, "Pag\u2026"},
      {"Name \u25B2", 48 - 18, "Nam\u2026"},  // the sort arrow is part of the title
      // Characters, not bytes.
      {"\u00e9\u00e9\u00e9\u00e9\u00e9", 4 * 7.2f, "\u00e9\u00e9\u00e9\u2026"},
      // Room for one character, or none: one character still shows, more give the ellipsis.
      {"a", 10, "a"},
      {"ab", 10, "\u2026"},
      {"a", 0, "a"},
      {"ab", -5, "\u2026"},
      {"ab", std::nanf(""), "\u2026"},
      {thirty, inf, thirty},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(truncated_text(c.text, c.width), c.shown) << c.text << " in " << c.width;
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
  float filler_width() {
    const Node& header = header_line();
    return header.children.back().size.width;
  }
  testing::Screen<ListMessage> screen;
};

TEST(FileTableView, LinesTakeTheAvailableWidthOrTheMinimumAndThenScroll) {
  const ListState<FileInfo> list = merge_list({file_row("a.pdf"), file_row("b.pdf")});
  ASSERT_EQ(columns_width(list.columns), 887);
  struct Case {
    float available;
    float line_width;
    float filler;
  };
  const Case cases[] = {
      {1000, 1000, 1000 - 829 - 10},  // the filler takes the slack
      {887, 887, 48},
      {700, 887, 48},  // narrower than the minimum: the columns keep their widths
  };
  for (const Case& c : cases) {
    Laid laid(list, c.available);
    EXPECT_EQ(laid.header_line().size.width, c.line_width) << c.available;
    EXPECT_EQ(laid.body_line(1).size.width, c.line_width) << c.available;
    EXPECT_EQ(laid.filler_width(), c.filler) << c.available;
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
      {Language::English, {"Name", "Pages"}},
      {Language::Spanish, {"Nombre"}},  // "Páginas" is cut to the column's width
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

TEST_F(TableScreen, DraggingADividerNarrowsTheFillerAndThenScrollsTheTable) {
  show();
  const Node* header = &screen.ui().layout().children[0].children[0].children[1].children[0].children[0].children[0];
  const float filler = header->children.back().size.width;
  ASSERT_EQ(filler, 1000 - 829 - 10);
  const float name_right = at.column_x(2) + 192;
  struct Step {
    float to;  // cursor offset from the press
    float name_width;
    float filler_width;
    float line_width;
  };
  // The filler has 161 px; past 113 px more for Name it stays at its 48 and the lines grow.
  const Step steps[] = {
      {50, 242, 111, 1000}, {113, 305, 48, 1000}, {200, 392, 48, 1087}, {-100, 92, 261, 1000}, {-280, 48, 305, 1000}};
  screen.move_to({name_right, at.header_y() + 14});
  screen.press();
  for (const Step& s : steps) {
    apply(screen.move_to({name_right + s.to, at.header_y() + 14}));
    header = &screen.ui().layout().children[0].children[0].children[1].children[0].children[0].children[0];
    EXPECT_EQ(header->children[2].size.width, s.name_width) << s.to;
    EXPECT_EQ(header->children.back().size.width, s.filler_width) << s.to;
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
  EXPECT_EQ(screen.click({980, at.line_y(1)}), (Msgs{m::SelectRow{1}})) << "the filler";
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

}  // namespace
}  // namespace vintrelsheaf
