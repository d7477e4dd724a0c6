// Pictures of a Merge file table in both themes at scale 1 and 2: empty, with five rows (locked,
// unlocked and unencrypted files, one selected, sorted by name), and with the password prompt
// open on a locked row showing a refusal. Pixel probes check the colours the table is drawn in.
#include <gtest/gtest.h>

#include <string>

#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "support/screen.hpp"
#include "support/table_rows.hpp"
#include "widgets/list_view/view.hpp"
#include "widgets/lock_cell.hpp"

namespace vintrelsheaf {
namespace {

using pdf_core::FileInfo;
using pdf_core::LockState;
using testing::file_row;
using testing::merge_list;
using testing::pixel_is;
using toolkit::Color;

const toolkit::Size window{1000, 250};
constexpr float margin = 12;

ListState<FileInfo> five_rows() {
  ListState<FileInfo> list = merge_list({
      file_row("annual-report-2023-final-version-v2.pdf", 2'400'000, 48, 1'700'000'000),
      file_row("contract.pdf", 52'000, 3, 1'690'000'000, LockState::Locked),
      file_row("bank-statement.pdf", 380'000, 12, 1'695'000'000, LockState::Unlocked),
      file_row("invoice-0042.pdf", 900, 1, 0),
      file_row("payslip-march.pdf", 61'000, 2, 1'698'000'000, LockState::Locked),
  });
  list.rows[0].page_ranges = "1-3, 5";
  list.rows[0].selected_pages = 4;
  header_clicked(list, 2);
  list.selected = 1;
  return list;
}

toolkit::Element<ListMessage> page(const ListState<FileInfo>& list, const TablePrompt& prompt) {
  return toolkit::container<ListMessage>(file_table(table_config(list, prompt_view(prompt))))
      .width(toolkit::Fill)
      .height(toolkit::Fill)
      .padding(margin);
}

struct Scene {
  std::string name;
  ListState<FileInfo> list;
  TablePrompt prompt;
};

Scene scene(const std::string& name) {
  if (name == "empty") return {name, merge_list(), {}};
  Scene s{name, five_rows(), {}};
  if (name == "prompt") {
    // contract.pdf stands at position 2 once sorted by name.
    open_prompt(s.prompt, s.list, 2);
    s.prompt.text = "hunter2";
    s.prompt.error = tr("password.incorrect");
  }
  return s;
}

class FileTablePictures : public ::testing::TestWithParam<std::tuple<Theme, float>> {
 protected:
  void SetUp() override { set_theme(std::get<0>(GetParam())); }
  void TearDown() override { set_theme(Theme::Light); }

  std::string suffix() const {
    const auto [theme, scale] = GetParam();
    return std::string(theme == Theme::Dark ? "_dark" : "_light") + "_x" + std::to_string(int(scale));
  }
  float scale() const { return std::get<1>(GetParam()); }
  toolkit::Pixels picture(const Scene& s, testing::Screen<ListMessage>& screen) {
    screen.view(page(s.list, s.prompt));
    return screen.picture("file_table_" + s.name + suffix());
  }
};

const testing::MergeGeometry table{margin, margin};
const float header_y = table.header_y();
const float body_y = table.body_y();
float line_y(int row) { return table.line_y(row); }
float column_x(int c) { return table.column_x(c); }

TEST_P(FileTablePictures, EmptyTableShowsItsHeaderAndTheHint) {
  testing::Screen<ListMessage> screen(window, scale());
  const toolkit::Pixels pixels = picture(scene("empty"), screen);
  const ThemePalette& p = current_palette();
  EXPECT_TRUE(pixel_is(pixels, column_x(3) + 60, header_y + 3, p.header_background, scale()));
  EXPECT_TRUE(pixel_is(pixels, column_x(3) - 1, header_y + 3, p.border_color, scale())) << "a separator";
  EXPECT_TRUE(pixel_is(pixels, 500, body_y - 1, p.border_color, scale())) << "the rule under the header";
  EXPECT_TRUE(pixel_is(pixels, 40, 200, p.surface, scale())) << "the body is the frame's surface";
  EXPECT_TRUE(pixel_is(pixels, 500, window.height - margin - 1, p.border_color, scale())) << "the bottom line";
}

TEST_P(FileTablePictures, RowsShowStripesSelectionAndPadlocks) {
  testing::Screen<ListMessage> screen(window, scale());
  const toolkit::Pixels pixels = picture(scene("rows"), screen);
  const ThemePalette& p = current_palette();
  const float x = column_x(7) + 120;  // inside the modified column, right of its text
  EXPECT_TRUE(pixel_is(pixels, x, line_y(0), p.surface, scale())) << "row 1: plain";
  EXPECT_TRUE(pixel_is(pixels, x, line_y(1), selected_row_color(p), scale())) << "row 2: selected beats stripe";
  EXPECT_TRUE(pixel_is(pixels, x, line_y(2), p.surface, scale())) << "row 3: plain";
  EXPECT_TRUE(pixel_is(pixels, x, line_y(3), p.alternate_row, scale())) << "row 4: striped";
  const Color expected_selected = is_dark_theme() ? Color::rgb8(0x27, 0x31, 0x3C) : Color::rgb8(0xDB, 0xE6, 0xF1);
  EXPECT_TRUE(pixel_is(pixels, x, line_y(1), expected_selected, scale(), 0.01f));
  // Padlocks, centred in the lock column; sorted by name: annual, bank (unlocked), contract
  // (locked), invoice, payslip (locked).
  // Right of the keyhole, inside the padlock's body.
  const float lock_x = column_x(1) + 24 + 4;
  EXPECT_TRUE(pixel_is(pixels, lock_x, line_y(2) + 3, locked_tint, scale(), 0.08f)) << "closed padlock body";
  EXPECT_TRUE(pixel_is(pixels, lock_x, line_y(1) + 3, p.body_text, scale(), 0.08f)) << "open padlock body";
  EXPECT_TRUE(pixel_is(pixels, lock_x, line_y(0) + 3, p.surface, scale())) << "no padlock when unencrypted";
}

TEST_P(FileTablePictures, PromptFloatsBesideItsPadlockWithTheRefusal) {
  testing::Screen<ListMessage> screen(window, scale());
  const toolkit::Pixels pixels = picture(scene("prompt"), screen);
  const ThemePalette& p = current_palette();
  // The padlock is 16 px square, centred in the 48 x 29 cell: its bottom-right corner is at
  // (lock cell x + 32, line top + 22.5); the prompt's card starts 2 px beyond it.
  const float card_x = column_x(1) + 32 + 2;
  const float card_y = body_y + 29 * 2 + 22.5f + 2;
  EXPECT_TRUE(pixel_is(pixels, card_x + 4, card_y + 4, p.surface, scale())) << "the card's surface";
  EXPECT_TRUE(pixel_is(pixels, card_x + 0.5f, card_y + 20, p.border_color, scale(), 0.06f)) << "its border";
}

INSTANTIATE_TEST_SUITE_P(ThemesAndScales, FileTablePictures,
                         ::testing::Combine(::testing::Values(Theme::Light, Theme::Dark),
                                            ::testing::Values(1.f, 2.f)));

}  // namespace
}  // namespace vintrelsheaf
