/*
 * Provides the two built-in themes, the shades derived from their palettes, and the default widget
 * looks. A look is computed afresh from the theme and, for widgets that have one, the status. Most
 * of the status-dependent functions fill in the resting look first and then overwrite the fields
 * the status changes, so the order of assignments matters.
 */
#include "toolkit/theme.hpp"
#include "toolkit/style.hpp"

namespace toolkit {

namespace {
// Both built-in themes share their accents; only the background and the text differ.
Palette built_in(Color background, Color text) {
  // Filled in by position, so this order has to follow the order of Palette's fields.
  return {background, text, Color::rgb8(0x5E, 0x7C, 0xE2), Color::rgb8(0x12, 0x66, 0x4F),
          Color::rgb8(0xC3, 0x42, 0x3F)};
}
}  // namespace

// Built on the first call and kept until the program ends, so the reference may be held on to.
const Theme& Theme::light() {
  static const Theme theme(built_in(Color::rgb8(0xFF, 0xFF, 0xFF), Color::rgb8(0x1A, 0x1A, 0x1A)), false);
  return theme;
}

const Theme& Theme::dark() {
  static const Theme theme(built_in(Color::rgb8(0x20, 0x22, 0x25), Color::rgb8(0xE8, 0xE8, 0xE8)), true);
  return theme;
}

// Mixing from the theme's own background and text lets one formula serve both themes: the shade is
// darker than a light background and lighter than a dark one.
Color Theme::weak_background() const { return mix(palette_.background, palette_.text, 0.06f); }
Color Theme::strong_background() const { return mix(palette_.background, palette_.text, 0.25f); }
Color Theme::muted_text() const { return mix(palette_.text, palette_.background, 0.45f); }

namespace default_style {

// Leaves the style at its defaults whatever the theme; Tooltip starts with this look for its box.
ContainerStyle container(const Theme&) { return {}; }

ButtonStyle button(const Theme& theme, ButtonStatus status) {
  const Palette& p = theme.palette();
  ButtonStyle s;
  // This is the Active look, which the switch below adjusts.
  s.background = p.primary;
  s.text_color = Color::white();
  s.border.radius = 2;
  switch (status) {
    case ButtonStatus::Hovered: s.background = mix(p.primary, Color::white(), 0.1f); break;
    case ButtonStatus::Pressed: s.background = mix(p.primary, Color::black(), 0.1f); break;
    case ButtonStatus::Disabled:
      // Background and text are both made half transparent, so a disabled button takes on some of
      // what lies behind it.
      s.background = p.primary.with_alpha(0.5f);
      s.text_color = Color::white().with_alpha(0.5f);
      break;
    // Listed although it changes nothing: with no default case, a compiler can warn about a status
    // that is not handled.
    case ButtonStatus::Active: break;
  }
  return s;
}

CheckboxStyle checkbox(const Theme& theme, CheckboxStatus status) {
  const Palette& p = theme.palette();
  CheckboxStyle s;
  s.background = status.is_checked ? p.primary : p.background;
  s.icon_color = Color::white();
  s.border = {status.is_checked ? p.primary : theme.strong_background(), 1, 2};
  s.text_color = p.text;
  if (status.kind == CheckboxStatus::Kind::Hovered)
    s.background = status.is_checked ? mix(p.primary, Color::white(), 0.1f) : theme.weak_background();
  // Replaces the fill for checked and unchecked boxes alike. The border is left alone, so a
  // checked box keeps its primary outline.
  if (status.kind == CheckboxStatus::Kind::Disabled) {
    s.background = theme.weak_background();
    s.icon_color = theme.muted_text();
    s.text_color = theme.muted_text();
  }
  return s;
}

RadioStyle radio(const Theme& theme, RadioStatus status) {
  const Palette& p = theme.palette();
  RadioStyle s;
  // Hovering is the only status that changes this look; the dot's colour is set whether or not the
  // button is selected.
  s.background = status.kind == RadioStatus::Kind::Hovered ? theme.weak_background() : p.background;
  s.dot_color = p.primary;
  s.border_width = 1;
  s.border_color = p.primary;
  s.text_color = p.text;
  return s;
}

TextInputStyle text_input(const Theme& theme, TextInputStatus status) {
  const Palette& p = theme.palette();
  TextInputStyle s;
  s.background = p.background;
  s.border = {theme.strong_background(), 1, 2};
  s.icon = theme.muted_text();
  s.placeholder = theme.muted_text();
  s.value = p.text;
  s.selection = p.primary.with_alpha(0.4f);
  // The kind has one value at a time, so at most one of these three changes applies. A disabled
  // input keeps the resting border.
  if (status.kind == TextInputStatus::Kind::Hovered) s.border.color = p.text;
  if (status.kind == TextInputStatus::Kind::Focused) s.border.color = p.primary;
  if (status.kind == TextInputStatus::Kind::Disabled) {
    s.background = theme.weak_background();
    s.value = theme.muted_text();
  }
  return s;
}

PickListStyle pick_list(const Theme& theme, PickListStatus status) {
  const Palette& p = theme.palette();
  PickListStyle s;
  s.text_color = p.text;
  s.placeholder_color = theme.muted_text();
  s.handle_color = p.text;
  s.background = theme.weak_background();
  s.border = {theme.strong_background(), 1, 2};
  // Tests for anything but Active, so a kind added later would get the primary border too.
  if (status.kind != PickListStatus::Kind::Active) s.border.color = p.primary;
  return s;
}

MenuStyle menu(const Theme& theme) {
  const Palette& p = theme.palette();
  MenuStyle s;
  s.background = theme.weak_background();
  s.border = {theme.strong_background(), 1, 0};
  s.text_color = p.text;
  // White in both themes, because it sits on the primary accent, which they share.
  s.selected_text_color = Color::white();
  s.selected_background = p.primary;
  return s;
}

ScrollableStyle scrollable(const Theme& theme, ScrollableStatus status) {
  ScrollableStyle s;
  RailStyle rail;
  rail.background = theme.weak_background();
  rail.border.radius = 2;
  rail.scroller.color = theme.strong_background();
  rail.scroller.border.radius = 2;
  // Any status but Active moves the scroller's colour towards the text's, which makes it stand out
  // more from the rail.
  if (status.kind != ScrollableStatus::Kind::Active)
    rail.scroller.color = mix(theme.strong_background(), theme.palette().text, 0.3f);
  // Both rails get the same look, so a status brought on by one bar shows on both.
  s.vertical_rail = rail;
  s.horizontal_rail = rail;
  return s;
}

ProgressBarStyle progress_bar(const Theme& theme) {
  // The border is transparent, leaving the two fills to be seen.
  return {theme.strong_background(), theme.palette().primary, {Color::transparent(), 0, 2}};
}

RuleStyle rule(const Theme& theme) { return {theme.strong_background(), 0, true}; }

}  // namespace default_style
}  // namespace toolkit
