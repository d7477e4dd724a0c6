// The lock cell and the password prompt: what each lock state shows and sends, the tooltips, and
// the prompt's lines with and without a refusal.
#include "widgets/lock_cell.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/screen.hpp"

namespace vintrelsheaf {
namespace {

using pdf_core::LockState;
using testing::pixel_is;
using Msg = std::string;
using Msgs = std::vector<Msg>;

toolkit::Element<Msg> prompt(std::optional<std::string_view> error) {
  return password_row<Msg>("", error, "submit", [](std::string s) { return "edit " + s; });
}

// The cell of a lock state in a 60 x 60 box at (100, 100) of a 600 x 300 window.
toolkit::Element<Msg> cell_page(LockState lock, bool with_popup) {
  std::optional<toolkit::Element<Msg>> popup;
  if (with_popup) popup.emplace(prompt(std::nullopt));
  std::optional<Msg> press;
  if (lock == LockState::Locked) press = "open";
  std::optional<toolkit::Element<Msg>> cell = lock_cell<Msg>(lock, press, std::move(popup));
  toolkit::Element<Msg> content = cell ? std::move(*cell) : toolkit::Element<Msg>(toolkit::space());
  return toolkit::container<Msg>(toolkit::container<Msg>(std::move(content)).width(60).height(60).center())
      .width(toolkit::Fill)
      .height(toolkit::Fill)
      .padding(100);
}

TEST(LockCell, AnUnencryptedFileHasNoCellEvenWithAPrompt) {
  EXPECT_FALSE(lock_cell<Msg>(LockState::Unencrypted, std::nullopt, prompt(std::nullopt)));
  EXPECT_TRUE(lock_cell<Msg>(LockState::Locked, "open", std::nullopt));
  EXPECT_TRUE(lock_cell<Msg>(LockState::Unlocked, std::nullopt, std::nullopt));
}

TEST(LockCell, OnlyTheClosedPadlockCanBePressed) {
  for (LockState lock : {LockState::Locked, LockState::Unlocked}) {
    testing::Screen<Msg> screen({600, 300});
    screen.view(cell_page(lock, false));
    // The 16-px padlock is centred in the box: 122 to 138.
    EXPECT_EQ(screen.click({130, 130}), lock == LockState::Locked ? Msgs{"open"} : Msgs{});
  }
}

TEST(LockCell, TooltipsSayWhatThePadlockMeans) {
  EXPECT_EQ(lock_tooltip_text(), "This document in encrypted, click to provide a password.");
  EXPECT_EQ(unlocked_tooltip_text(), "Valid password provided.");
  // Hovered, the tip's card shows 6 px above the padlock without delay, kept in the window.
  testing::Screen<Msg> screen({600, 300});
  screen.view(cell_page(LockState::Locked, false));
  screen.move_to({130, 130});
  screen.view(cell_page(LockState::Locked, false));
  const toolkit::Pixels pixels = screen.picture("lock_cell_tooltip");
  const ThemePalette& p = current_palette();
  EXPECT_TRUE(pixel_is(pixels, 130, 122 - 6 - 5 - 3, p.surface)) << "inside the card, above the padlock";
  EXPECT_TRUE(pixel_is(pixels, 130, 122 - 3, p.page_background)) << "the 6-px gap";
}

TEST(LockCell, ThePromptFloatsFromThePadlocksCornerAndTheTooltipWaits) {
  testing::Screen<Msg> screen({600, 300});
  screen.view(cell_page(LockState::Locked, true));
  screen.move_to({130, 130});
  screen.view(cell_page(LockState::Locked, true));
  const toolkit::Pixels pixels = screen.picture("lock_cell_prompt");
  const ThemePalette& p = current_palette();
  EXPECT_TRUE(pixel_is(pixels, 145, 145, p.surface)) << "the prompt's card";
  EXPECT_TRUE(pixel_is(pixels, 130, 110, p.page_background)) << "no tooltip while the prompt shows";
  EXPECT_EQ(screen.click({130, 130}), Msgs{"open"}) << "the padlock still takes presses";
}

TEST(LockCell, ThePromptStartsTwoPixelsBeyondThePadlocksCorner) {
  // The padlock ends at (138, 138), so the card starts at (140, 140) and its field, inside the
  // card's 10-px padding, at (150, 150). A press just inside the field focuses it.
  struct Case {
    toolkit::Point press;
    bool in_field;
  };
  const Case cases[] = {{{150.5f, 160}, true}, {{149.5f, 160}, false}, {{160, 150.5f}, true}, {{160, 149.5f}, false}};
  for (const Case& c : cases) {
    testing::Screen<Msg> screen({600, 300});
    screen.view(cell_page(LockState::Locked, true));
    screen.click(c.press);
    EXPECT_EQ(screen.type("a"), c.in_field ? Msgs{"edit a"} : Msgs{}) << c.press.x << ", " << c.press.y;
  }
}

TEST(PasswordRow, ARefusalAddsItsLinesBelowTheField) {
  struct Case {
    std::optional<std::string_view> error;
    float extra;  // height beyond the prompt without an error
  };
  // Each line of 12-px text is 15.6 px high, after a 4-px gap.
  const Case cases[] = {{std::nullopt, 0}, {"Incorrect password.", 4 + 15.6f}, {"one\ntwo\nthree", 4 + 3 * 15.6f}};
  float plain = 0;
  for (const Case& c : cases) {
    testing::Screen<Msg> screen({400, 300});
    screen.view(prompt(c.error));
    const float height = screen.ui().layout().size.height;
    if (!c.error) plain = height;
    EXPECT_NEAR(height - plain, c.extra, 0.01) << c.error.value_or("none");
  }
}

TEST(PasswordRow, TheFieldIsMaskedAndEnterOrTheButtonSubmits) {
  testing::Screen<Msg> screen({400, 300});
  screen.view(password_row<Msg>("secret", std::nullopt, "submit", [](std::string s) { return "edit " + s; }));
  // The card's padding is 10; the field is 200 px wide and the button 8 px after it.
  EXPECT_EQ(screen.click({50, 20}), Msgs{});
  EXPECT_EQ(screen.type("!"), Msgs{"edit secret!"});
  EXPECT_EQ(screen.key(toolkit::keyboard::Key::named(toolkit::keyboard::Named::Enter)), Msgs{"submit"});
  EXPECT_EQ(screen.click({10 + 200 + 8 + 15, 20}), Msgs{"submit"});
}

TEST(LockCell, TintsFollowTheThemeButTheClosedPadlockStaysRed) {
  for (Theme theme : {Theme::Light, Theme::Dark}) {
    set_theme(theme);
    for (LockState lock : {LockState::Locked, LockState::Unlocked}) {
      testing::Screen<Msg> screen({600, 300}, 2);
      screen.view(cell_page(lock, false));
      const toolkit::Color expected = lock == LockState::Locked ? locked_tint : current_palette().body_text;
      // The padlock's body, right of its keyhole.
      EXPECT_TRUE(pixel_is(screen.draw(), 134, 134, expected, 2, 0.05f))
          << (theme == Theme::Dark ? "dark " : "light ") << int(lock);
    }
  }
  set_theme(Theme::Light);
}

}  // namespace
}  // namespace vintrelsheaf
