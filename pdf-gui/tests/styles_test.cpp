/*
 * Calls the app's style functions and compares the looks they return with looks written out by
 * hand from a theme palette. The tables pair a style function and, where it takes one, a status
 * with a lambda that builds the expected look; `expect_in_both_themes` walks a table once per
 * theme and compares both sides as text. The state shared by all of this is the global
 * `dark_theme` flag: it must be stored before a style function is called, because the function
 * takes no theme argument. The last two tests leave the tables, one to pin literal colours and one
 * to show that the flag wins over the toolkit's own theme.
 */
#include "app/base/styles.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "look_text.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
using look_text::text;
using P = const ThemePalette&;

class StyleTest : public ::testing::Test {
 protected:
  // Puts the flag back to 0, the light value, because it is global and outlives the fixture. The
  // table tests end with the flag at 1, so without this the next test in the same process would
  // start in the dark theme.
  void TearDown() override { dark_theme.store(0); }
};

// Expected looks, written out field by field from a palette.
Border line(Color colour, float width, float radius) { return {colour, width, Radius(radius)}; }
// The lambdas in the tables become plain function pointers and so can capture nothing. A constant
// at namespace scope is still within their reach.
const Border round4{Color::transparent(), 0, Radius(4)};  // rounded corners, no line

// An empty `background` means that no fill is expected, which differs from a transparent colour:
// the text button expects the first, the idle sidebar toggle the second. Fields not set here keep
// the defaults of `ButtonStyle`, so the expected look also holds the function to those wherever
// `text` writes them out.
ButtonStyle face(std::optional<Color> background, Color text_colour, Border border = {}) {
  ButtonStyle s;
  s.background = background;
  s.text_color = text_colour;
  s.border = border;
  s.snap = true;
  return s;
}

// Sets no text colour, so the expected look has the default of `ContainerStyle` there. Callers
// that pass neither border nor shadow expect the default ones.
ContainerStyle box(std::optional<Color> background, Border border = {}, Shadow shadow = {}) {
  ContainerStyle s;
  s.background = background;
  s.border = border;
  s.shadow = shadow;
  s.snap = true;
  return s;
}

// The values are positional, so they must follow the member order of `TextInputStyle`; swapping
// two colours would still compile. Only the background, border and value colour are parameters,
// since the two muted colours and the accent are expected to be the same in every status, disabled
// included.
TextInputStyle field(P p, Color background, Border border, Color value) {
  return {background, border, p.muted_text, p.muted_text, value, p.accent};
}

// Only the border colour varies between pick list cases; the width stays 1 and the radius 4.
PickListStyle pick_field(P p, Color border) {
  return {p.body_text, p.muted_text, p.body_text, p.surface, line(border, 1, 4)};
}

// One style function in one status, and the look it must give from each theme's palette.
template <class Look, class Status>
struct StatusCase {
  std::string_view name;
  // A plain function pointer, so a style function fits only if it takes the status alone and
  // returns exactly `Look`.
  Look (*style)(Status);
  Status status;
  // A function and not a finished look, because the palette is known only inside the theme loop.
  // One row thus serves both themes.
  Look (*expected)(P);
};

// A style function without a status.
template <class Look>
struct PlainCase {
  std::string_view name;
  Look (*style)();
  Look (*expected)(P);
};

// This overload and the next hide whether a case has a status, so one loop can run both kinds of
// table.
template <class Look, class Status>
Look look_of(const StatusCase<Look, Status>& c) {
  return c.style(c.status);
}
template <class Look>
Look look_of(const PlainCase<Look>& c) {
  return c.style();
}

// The number is the enumerator's underlying value, used only to tell rows apart in a failure
// message.
std::string status_text(ButtonStatus s) { return std::to_string(int(s)); }
// The suffix is needed because two rows can share a kind: the framed input has `Focused` with and
// without the pointer, and the kind's number alone would print the same for both.
std::string status_text(TextInputStatus s) { return std::to_string(int(s.kind)) + (s.is_hovered ? " hovered" : ""); }
std::string status_text(PickListStatus s) { return std::to_string(int(s.kind)) + (s.is_hovered ? " hovered" : ""); }
// Checked and unchecked rows share each kind here, so the suffix is what separates them in a
// message.
std::string status_text(CheckboxStatus s) { return std::to_string(int(s.kind)) + (s.is_checked ? " checked" : ""); }
std::string status_text(RadioStatus s) { return std::to_string(int(s.kind)) + (s.is_selected ? " selected" : ""); }
template <class Look, class Status>
std::string status_of(const StatusCase<Look, Status>& c) {
  return " status " + status_text(c.status);
}
// Empty, so a failure message for a plain case simply ends after the theme name.
template <class Look>
std::string status_of(const PlainCase<Look>&) {
  return {};
}

// Every case with the flag set to light, then to dark.
template <class Case>
void expect_in_both_themes(std::span<const Case> cases) {
  // Ties a flag value to the palette it must select. The palette is held by reference, so building
  // the two runs copies no palette.
  struct ThemeRun {
    std::string_view name;
    std::uint8_t flag;
    const ThemePalette& palette;
  };
  for (const ThemeRun& theme : {ThemeRun{"light", 0, light_palette}, ThemeRun{"dark", 1, dark_palette}}) {
    // Must come before the inner loop: `look_of` passes no theme, while the expected side gets its
    // palette as an argument. With the wrong flag the two sides would be built from different
    // palettes.
    dark_theme.store(theme.flag);
    for (const Case& c : cases) {
      // A mismatch does not stop the loop, so one run reports all the differing rows. The 17
      // button rows, for example, give 34 comparisons over the two themes.
      EXPECT_EQ(text(look_of(c)), text(c.expected(theme.palette))) << c.name << " in " << theme.name << status_of(c);
    }
  }
}

// The hovered and pressed primary rows call `accent_hover` and `accent_pressed` themselves, so
// they pin which shade is chosen and not its value. The disabled primary row uses a fixed white
// instead of `on_accent`, which keeps its text independent of the palette.
TEST_F(StyleTest, Buttons) {
  using S = ButtonStatus;
  using Case = StatusCase<ButtonStyle, ButtonStatus>;
  // clang-format off
  const Case cases[] = {
      {"primary", primary_button_style, S::Active,
       [](P p) { return face(p.accent, p.on_accent, round4); }},
      {"primary", primary_button_style, S::Hovered,
       [](P p) { return face(accent_hover(p), p.on_accent, round4); }},
      {"primary", primary_button_style, S::Pressed,
       [](P p) { return face(accent_pressed(p), p.on_accent, round4); }},
      // Grey with white text in both themes.
      {"primary", primary_button_style, S::Disabled,
       [](P p) { return face(p.muted_text, Color::white(), round4); }},
      {"secondary", secondary_button_style, S::Active,
       [](P p) { return face(p.surface, p.body_text, line(p.border_color, 1, 4)); }},
      {"secondary", secondary_button_style, S::Hovered,
       [](P p) { return face(p.hover_surface, p.body_text, line(p.border_color, 1, 4)); }},
      {"secondary", secondary_button_style, S::Pressed,
       [](P p) { return face(p.pressed_surface, p.body_text, line(p.border_color, 1, 4)); }},
      // Disabled keeps its border.
      {"secondary", secondary_button_style, S::Disabled,
       [](P p) { return face(p.muted_surface, p.muted_text, line(p.border_color, 1, 4)); }},
      {"text", text_button_style, S::Active, [](P p) { return face(std::nullopt, p.body_text); }},
      {"text", text_button_style, S::Pressed, [](P p) { return face(std::nullopt, p.body_text); }},
      {"text", text_button_style, S::Disabled, [](P p) { return face(std::nullopt, p.body_text); }},
      // A circle whatever size it is given, the same in every status.
      {"help badge", help_badge_style, S::Active,
       [](P p) { return face(p.surface, p.strong_border, line(p.strong_border, 1, 999)); }},
      {"help badge", help_badge_style, S::Hovered,
       [](P p) { return face(p.surface, p.strong_border, line(p.strong_border, 1, 999)); }},
      {"sidebar toggle", sidebar_toggle_style, S::Active,
       [](P p) { return face(Color::transparent(), p.body_text, round4); }},
      {"sidebar toggle", sidebar_toggle_style, S::Hovered,
       [](P p) { return face(p.hover_overlay, p.body_text, round4); }},
      {"sidebar toggle", sidebar_toggle_style, S::Pressed,
       [](P p) { return face(p.pressed_overlay, p.body_text, round4); }},
      {"sidebar toggle", sidebar_toggle_style, S::Disabled,
       [](P p) { return face(Color::transparent(), p.body_text, round4); }},
  };
  // clang-format on
  expect_in_both_themes<Case>(cases);
}

// The flat rows expect a border of width 0 whose colour still changes with the status, accent
// under focus and `border_color` otherwise. The cell rows expect the default border and a
// transparent fill, and their value colour stays `body_text` even when disabled, unlike the other
// two inputs.
TEST_F(StyleTest, TextInputs) {
  using K = TextInputStatus::Kind;
  using Case = StatusCase<TextInputStyle, TextInputStatus>;
  // clang-format off
  const Case cases[] = {
      {"framed", text_input_style, {K::Active},
       [](P p) { return field(p, p.surface, line(p.border_color, 1, 4), p.body_text); }},
      {"framed", text_input_style, {K::Hovered},
       [](P p) { return field(p, p.surface, line(p.accent, 1, 4), p.body_text); }},
      {"framed", text_input_style, {K::Focused, false},
       [](P p) { return field(p, p.surface, line(p.accent, 1, 4), p.body_text); }},
      {"framed", text_input_style, {K::Focused, true},
       [](P p) { return field(p, p.surface, line(p.accent, 1, 4), p.body_text); }},
      {"framed", text_input_style, {K::Disabled},
       [](P p) { return field(p, p.muted_surface, line(p.border_color, 1, 4), p.muted_text); }},
      // No border at all, even with the focus.
      {"flat", flat_text_input_style, {K::Active},
       [](P p) { return field(p, p.surface, line(p.border_color, 0, 4), p.body_text); }},
      {"flat", flat_text_input_style, {K::Focused, true},
       [](P p) { return field(p, p.surface, line(p.accent, 0, 4), p.body_text); }},
      {"flat", flat_text_input_style, {K::Disabled},
       [](P p) { return field(p, p.muted_surface, line(p.border_color, 0, 4), p.muted_text); }},
      {"cell", cell_text_input_style, {K::Focused},
       [](P p) { return field(p, Color::transparent(), {}, p.body_text); }},
      {"cell", cell_text_input_style, {K::Disabled},
       [](P p) { return field(p, Color::transparent(), {}, p.body_text); }},
  };
  // clang-format on
  expect_in_both_themes<Case>(cases);
}

// Hovered and both opened rows expect the same accent border, so only the active status falls back
// to `border_color`.
TEST_F(StyleTest, PickLists) {
  using K = PickListStatus::Kind;
  using Case = StatusCase<PickListStyle, PickListStatus>;
  // clang-format off
  const Case cases[] = {
      {"pick list", pick_list_style, {K::Active},
       [](P p) { return pick_field(p, p.border_color); }},
      {"pick list", pick_list_style, {K::Hovered}, [](P p) { return pick_field(p, p.accent); }},
      {"pick list", pick_list_style, {K::Opened, true},
       [](P p) { return pick_field(p, p.accent); }},
      // An open list keeps the accent border while the pointer is away from it.
      {"pick list", pick_list_style, {K::Opened, false},
       [](P p) { return pick_field(p, p.accent); }},
  };
  // clang-format on
  expect_in_both_themes<Case>(cases);
}

TEST_F(StyleTest, Checkboxes) {
  using K = CheckboxStatus::Kind;
  using Case = StatusCase<CheckboxStyle, CheckboxStatus>;
  // clang-format off
  const Case cases[] = {
      {"checkbox", checkbox_style, {K::Active, false},
       [](P p) -> CheckboxStyle {
         // The second colour is `on_accent` in unchecked rows too, so the expected look does not
         // depend on whether a mark is shown.
         return {p.surface, p.on_accent, line(p.border_color, 1, 2), p.body_text};
       }},
      {"checkbox", checkbox_style, {K::Active, true},
       [](P p) -> CheckboxStyle {
         return {p.accent, p.on_accent, line(p.accent, 1, 2), p.body_text};
       }},
      {"checkbox", checkbox_style, {K::Hovered, false},
       [](P p) -> CheckboxStyle {
         return {p.hover_surface, p.on_accent, line(p.border_color, 1, 2), p.body_text};
       }},
      {"checkbox", checkbox_style, {K::Hovered, true},
       [](P p) -> CheckboxStyle {
         // Hovering a checked box changes only the fill; the border keeps the plain accent.
         return {accent_hover(p), p.on_accent, line(p.accent, 1, 2), p.body_text};
       }},
      {"checkbox", checkbox_style, {K::Disabled, false},
       [](P p) -> CheckboxStyle {
         // Both disabled rows take `strong_border`, checked or not, so the fill alone tells them
         // apart: `muted_surface` here, `muted_text` when checked.
         return {p.muted_surface, p.on_accent, line(p.strong_border, 1, 2), p.muted_text};
       }},
      {"checkbox", checkbox_style, {K::Disabled, true},
       [](P p) -> CheckboxStyle {
         return {p.muted_text, p.on_accent, line(p.strong_border, 1, 2), p.muted_text};
       }},
  };
  // clang-format on
  expect_in_both_themes<Case>(cases);
}

// The second colour is the accent in every row. Selection shows in the background and border
// colour, and hovering changes the background only.
TEST_F(StyleTest, Radios) {
  using K = RadioStatus::Kind;
  using Case = StatusCase<RadioStyle, RadioStatus>;
  // clang-format off
  const Case cases[] = {
      {"radio", radio_style, {K::Active, false},
       [](P p) -> RadioStyle { return {p.surface, p.accent, 1, p.border_color, p.body_text}; }},
      {"radio", radio_style, {K::Active, true},
       [](P p) -> RadioStyle { return {p.accent, p.accent, 1, p.accent, p.body_text}; }},
      {"radio", radio_style, {K::Hovered, false},
       [](P p) -> RadioStyle {
         return {p.hover_surface, p.accent, 1, p.border_color, p.body_text};
       }},
      {"radio", radio_style, {K::Hovered, true},
       [](P p) -> RadioStyle { return {accent_hover(p), p.accent, 1, p.accent, p.body_text}; }},
  };
  // clang-format on
  expect_in_both_themes<Case>(cases);
}

// None of these looks takes a status. The card is the only one that expects a shadow, offset by 2
// downwards with a blur of 4, and the plain row expects neither fill nor border.
TEST_F(StyleTest, Boxes) {
  using Case = PlainCase<ContainerStyle>;
  // clang-format off
  const Case cases[] = {
      {"page background", page_background_style, [](P p) { return box(p.page_background); }},
      {"section", section_style,
       [](P p) { return box(p.muted_surface, line(p.border_color, 1, 6)); }},
      {"card", card_style,
       [](P p) { return box(p.surface, line(p.border_color, 1, 4), {p.shadow_color, {0, 2}, 4}); }},
      {"bordered box", bordered_box_style,
       [](P p) { return box(p.surface, line(p.border_color, 1, 4)); }},
      {"table frame", outlined_container_style,
       [](P p) { return box(p.surface, line(p.border_color, 1, 0)); }},
      {"table line", table_rule_style, [](P p) { return box(p.border_color); }},
      {"table header", table_header_style, [](P p) { return box(p.header_background); }},
      {"selected row", selected_row_style, [](P p) { return box(selected_row_color(p)); }},
      {"alternate row", striped_row_style, [](P p) { return box(p.alternate_row); }},
      {"plain row", plain_container_style, [](P) { return box(std::nullopt); }},
      {"drop target", drop_target_style,
       [](P p) { return box(std::nullopt, line(p.accent, 2, 4)); }},
      {"information", info_banner_style,
       [](P p) { return box(p.info_background, line(p.accent, 1, 4)); }},
      {"success", success_banner_style,
       [](P p) { return box(p.success_background, line(p.success_color, 1, 4)); }},
      {"error", error_banner_style,
       [](P p) { return box(p.error_background, line(p.error_color, 1, 4)); }},
  };
  // clang-format on
  expect_in_both_themes<Case>(cases);
}

TEST_F(StyleTest, MenuAndProgressBar) {
  // clang-format off
  const PlainCase<MenuStyle> menus[] = {
      // The hovered option is accent text on a transparent row; one shadow for both themes.
      {"menu", menu_style, [](P p) -> MenuStyle {
         // The shadow is a literal black at 0.12 opacity and not `p.shadow_color`, which is what
         // makes it equal in both themes.
         return {p.surface, line(p.accent, 1, 4), p.body_text, p.accent, Color::transparent(),
                 {Color::rgba8(0, 0, 0, 0.12f), {0, 2}, 4}};
       }},
  };
  // A separate table, because a case type is bound to one `Look` and menus and progress bars
  // return different types.
  const PlainCase<ProgressBarStyle> bars[] = {
      {"progress bar", progress_bar_style,
       [](P p) -> ProgressBarStyle { return {p.muted_surface, p.accent, round4}; }},
  };
  // clang-format on
  expect_in_both_themes<PlainCase<MenuStyle>>(menus);
  // The call before this one leaves the flag at dark; that does no harm, since each run stores its
  // own flag first.
  expect_in_both_themes<PlainCase<ProgressBarStyle>>(bars);
}

// The colours that the cases above take from the palettes, spelled out for a few looks: the
// selected row is no palette entry, and a disabled primary button is grey with white text.
TEST_F(StyleTest, FewLooksInExactColours) {
  dark_theme.store(0);
  EXPECT_EQ(text(page_background_style().background), text(Color::rgb8(0xF5, 0xF5, 0xF5)));
  // Compared as floats because no byte colour can express it: 0.860196054 × 255 is about 219.35,
  // between two byte values. `EXPECT_FLOAT_EQ` allows a few units of rounding in the last place.
  EXPECT_FLOAT_EQ(selected_row_style().background->r, 0.860196054f);
  EXPECT_FLOAT_EQ(selected_row_style().background->g, 0.901372552f);
  EXPECT_FLOAT_EQ(selected_row_style().background->b, 0.944313765f);
  EXPECT_EQ(text(primary_button_style(ButtonStatus::Disabled).background), text(Color::rgb8(0x88, 0x88, 0x88)));
  EXPECT_EQ(text(error_banner_style().border.color), text(Color::rgb8(0xC0, 0x39, 0x2B)));
  dark_theme.store(1);
  EXPECT_EQ(text(page_background_style().background), text(Color::rgb8(0x1E, 0x1E, 0x1E)));
  EXPECT_FLOAT_EQ(selected_row_style().background->r, 0.152941182f);
  EXPECT_EQ(text(primary_button_style(ButtonStatus::Disabled).background), text(Color::rgb8(0x9A, 0x9A, 0x9A)));
  // Repeats the white text in the dark theme, where the grey behind it is the lighter 0x9A instead
  // of 0x88.
  EXPECT_EQ(text(primary_button_style(ButtonStatus::Disabled).text_color), text(Color::white()));
  EXPECT_EQ(text(error_banner_style().background), text(Color::rgb8(0x3A, 0x1A, 0x1A)));
}

// The toolkit hands its own theme to a style function; our looks follow `dark_theme` instead, and
// a change of the flag shows in the very next call, as in the next frame.
TEST_F(StyleTest, LooksFollowTheFlagNotTheToolkitTheme) {
  // The four wrapped styles are made once, before the first theme change, and reused after both. A
  // wrapper that fixed its colours when it was made would fail in at least one half.
  const auto button = make_style<ButtonStyle, ButtonStatus>(primary_button_style);
  const auto page = make_style<ContainerStyle>(page_background_style);
  const auto input = make_style<TextInputStyle, TextInputStatus>(text_input_style);
  const auto menu = make_style<MenuStyle>(menu_style);
  const TextInputStatus focused{TextInputStatus::Kind::Focused};

  set_theme(vintrelsheaf::Theme::Dark);
  // The toolkit theme passed in is the opposite of the app's, here light against dark, so a style
  // that followed its argument would give the wrong palette's colours.
  const toolkit::Theme& other = toolkit::Theme::light();
  EXPECT_EQ(text(button(other, ButtonStatus::Disabled).background), text(dark_palette.muted_text));
  EXPECT_EQ(text(page(other).background), text(dark_palette.page_background));
  EXPECT_EQ(text(input(other, focused).border.color), text(dark_palette.accent));
  EXPECT_EQ(text(menu(other).background), text(dark_palette.surface));

  // The same checks the other way round, so a style stuck on the dark palette cannot pass.
  set_theme(vintrelsheaf::Theme::Light);
  const toolkit::Theme& dark = toolkit::Theme::dark();
  EXPECT_EQ(text(button(dark, ButtonStatus::Disabled).background), text(light_palette.muted_text));
  EXPECT_EQ(text(page(dark).background), text(light_palette.page_background));
  EXPECT_EQ(text(input(dark, focused).border.color), text(light_palette.accent));
  EXPECT_EQ(text(menu(dark).background), text(light_palette.surface));
}

}  // namespace
}  // namespace vintrelsheaf
