#pragma once
// The small view pieces that give the tool pages and the Settings page their common look: an
// option row with a checkbox and a help badge, the round "?" badge whose tooltip explains an
// option, a section header with its chevron, a collapsible section, and the Settings page's control
// row and indented row. Each is a pure function of its arguments; texts come in translated, and
// colours are read from the current palette as the view is built.

#include <string>
#include <utility>

#include "app/base/styles.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/min_width.hpp"

namespace vintrelsheaf {

namespace view_builders {
inline constexpr float badge_size = 18;    // the "?" face, square
inline constexpr float tip_width = 240;    // help texts wrap inside it
inline constexpr float chevron_size = 20;  // the icon, square
inline constexpr float indent = 16;        // the Settings page's indented blocks
}  // namespace view_builders

// The chevrons of section headers, built into the program: pointing down (expanded) and right
// (collapsed), on a 24 by 24 view box.
const toolkit::SvgHandle& chevron_down_svg();
const toolkit::SvgHandle& chevron_right_svg();

// The down chevron when `expanded`, else the right one, exactly 20 by 20 px in `tint`.
toolkit::Svg chevron_icon(bool expanded, toolkit::Color tint);

// The "?" badge: an 18 by 18 face that only shows (it has no press action, so its look never
// changes), with the help text in a 240-px card shown above it, 6 px away, at once on hover and
// kept inside the window.
template <class Message>
toolkit::Element<Message> help_badge(std::string help) {
  using namespace toolkit;
  auto face = button<Message>(container<Message>(text("?").size(11).center()).width(Fill).height(Fill).center())
                  .width(view_builders::badge_size)
                  .height(view_builders::badge_size)
                  .padding(0)
                  .style(help_badge_style);
  auto tip = container<Message>(
                 text(std::move(help)).size(12).color(current_palette().body_text).width(view_builders::tip_width))
                 .padding(8)
                 .style(card_style);
  return tooltip<Message>(std::move(face), std::move(tip), tip::Position::Top)
      .gap(6)
      .padding(5)
      .snap_within_viewport(true);
}

// The Settings page's badge: `help_badge` held at 18 by 18, so that it keeps its size in a row.
template <class Message>
toolkit::Element<Message> settings_help_badge(std::string help) {
  return min_width_of<Message>(view_builders::badge_size, view_builders::badge_size,
                               help_badge<Message>(std::move(help)));
}

// An option's checkbox: a 14-px box, its label at size 13 eight pixels after it, the program's
// checkbox look; a toggle sends `toggle(new checked flag)`. Pages without help texts use it alone.
template <class Message, class Toggle>
toolkit::Checkbox<Message> option_checkbox(bool checked, std::string label, Toggle toggle) {
  return toolkit::checkbox<Message>(std::move(label), checked)
      .on_toggle(std::move(toggle))
      .size(14)
      .text_size(13)
      .spacing(8)
      .style(checkbox_style);
}

// The option checkbox with its help badge right after the label; the row takes the whole width and
// leaves the rest of it empty.
template <class Message, class Toggle>
toolkit::Element<Message> option_checkbox_row(bool checked, std::string label, Toggle toggle, std::string help) {
  return toolkit::row<Message>(option_checkbox<Message>(checked, std::move(label), std::move(toggle)),
                               help_badge<Message>(std::move(help)), toolkit::horizontal_space())
      .spacing(8)
      .width(toolkit::Fill)
      .align_y(toolkit::Alignment::Center);
}

// A section's title after its chevron (down when expanded), bold at size 14 in the text colour.
// The pages also use it alone as the face of their advanced-options toggles.
template <class Message>
toolkit::Element<Message> section_header(std::string title, bool expanded) {
  using namespace toolkit;
  const Color colour = current_palette().body_text;
  return row<Message>(container<Message>(chevron_icon(expanded, colour)).width(24).height(20).center(),
                      text(std::move(title)).size(14).font(Font::bold()).color(colour))
      .spacing(6)
      .align_y(Alignment::Center);
}

// A section box whose full-width header sends `toggle` when pressed, with `content` 10 px below
// it. The pages pass an empty space of height 0 as the content of a collapsed section, so that it
// shows its header alone.
template <class Message>
toolkit::Element<Message> collapsible_section(std::string title, bool expanded, Message toggle,
                                              toolkit::Element<Message> content) {
  using namespace toolkit;
  auto header = button<Message>(section_header<Message>(std::move(title), expanded))
                    .width(Fill)
                    .padding(Padding(4, 0))
                    .style(text_button_style)
                    .on_press(std::move(toggle));
  return container<Message>(
             column<Message>(std::move(header), std::move(content)).spacing(10).padding(12).width(Fill))
      .width(Fill)
      .style(section_style);
}

// A Settings control followed by its help badge, as wide as its content.
template <class Message>
toolkit::Element<Message> settings_control_row(toolkit::Element<Message> control, std::string help) {
  return toolkit::row<Message>(std::move(control), settings_help_badge<Message>(std::move(help)))
      .spacing(8)
      .width(toolkit::Shrink)
      .align_y(toolkit::Alignment::Center);
}

// `element` behind a 16-px empty space, as wide as its content.
template <class Message>
toolkit::Element<Message> indented_row(toolkit::Element<Message> element) {
  return toolkit::row<Message>(toolkit::Space(view_builders::indent, toolkit::Shrink), std::move(element))
      .width(toolkit::Shrink)
      .align_y(toolkit::Alignment::Center);
}

}  // namespace vintrelsheaf
