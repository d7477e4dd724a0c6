#pragma once
// The padlock of one input and the password prompt beside it. `lock_cell` shows a closed padlock
// for a file that still needs a password (pressing it asks for the prompt), an open one for a
// file opened with its password, nothing for an unencrypted file, each with its tooltip; given a
// popup, it floats that popup (the prompt) beside the padlock. `password_row` builds the prompt:
// a masked field, an Unlock button and the last refusal below them. Both are pure and generic over
// the message type: the file tables send `ListMessage`s, the Insert page its own messages.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/base/box_styles.hpp"
#include "app/base/button_styles.hpp"
#include "app/base/input_styles.hpp"
#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "pdf_core/file_info.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/padlock_icons.hpp"
#include "widgets/popup_anchor.hpp"

namespace vintrelsheaf {

// The tint of the closed padlock, the same in both themes.
inline constexpr toolkit::Color locked_tint = toolkit::Color::rgb8(192, 48, 48);

// The translated tooltips of the closed and the open padlock.
std::string lock_tooltip_text();
std::string unlocked_tooltip_text();

// The padlock of a Locked or Unlocked input with its tooltip above it: a 16 x 16 box holding a
// flat button (inert without a press message) with the tinted padlock.
template <class Message>
toolkit::Element<Message> padlock_with_tooltip(pdf_core::LockState lock, std::optional<Message> on_press) {
  using namespace toolkit;
  const ThemePalette& palette = current_palette();
  const bool locked = lock == pdf_core::LockState::Locked;
  auto icon = svg(locked ? closed_padlock_icon() : open_padlock_icon())
                  .width(16)
                  .height(16)
                  .color(locked ? locked_tint : palette.body_text);
  auto padlock =
      container<Message>(
          button<Message>(std::move(icon)).padding(0).style(text_button_style).on_press_maybe(std::move(on_press)))
          .width(16)
          .height(16)
          .center();
  auto tip =
      container<Message>(
          text(locked ? lock_tooltip_text() : unlocked_tooltip_text()).size(12).color(palette.body_text).width(260))
          .padding(8)
          .style(card_style);
  return tooltip<Message>(std::move(padlock), std::move(tip), tip::Position::Top)
      .gap(6)
      .padding(5)
      .snap_within_viewport(true);
}

// The lock cell of an input: none for an unencrypted file (a popup handed in is dropped), else the
// padlock with its tooltip, floating `popup` beside it when one is given. The press message is
// meant for Locked inputs only; an Unlocked padlock given none cannot be pressed.
template <class Message>
std::optional<toolkit::Element<Message>> lock_cell(pdf_core::LockState lock, std::optional<Message> on_press,
                                                   std::optional<toolkit::Element<Message>> popup) {
  if (lock == pdf_core::LockState::Unencrypted) return std::nullopt;
  toolkit::Element<Message> padlock = padlock_with_tooltip<Message>(lock, std::move(on_press));
  if (!popup) return padlock;
  return toolkit::Element<Message>(PopupAnchor<Message>(std::move(padlock), std::move(popup)));
}

// The password prompt: a card with the masked field (200 px) and the Unlock button side by side,
// and the refusal below them only while there is one. The field has the focus as the prompt opens,
// so the password can be typed at once. Every edit publishes on_edit with the whole text; Enter and
// the button publish `submit`.
template <class Message>
toolkit::Element<Message> password_row(std::string text, std::optional<std::string_view> error, Message submit,
                                       std::function<Message(std::string)> on_edit) {
  using namespace toolkit;
  const ThemePalette& palette = current_palette();
  auto field = text_input<Message>(tr("common.password"), std::move(text))
                   .secure(true)
                   .width(200)
                   .size(13)
                   .padding(Padding(6, 8))
                   .style(text_input_style)
                   .on_input(std::move(on_edit))
                   .on_submit(submit)
                   .focus_on_appear();
  auto unlock = button<Message>(row<Message>(svg(open_padlock_icon()).width(14).height(14).color(palette.body_text),
                                             Text(tr("common.unlock")).size(13).color(palette.body_text))
                                    .spacing(6)
                                    .align_y(Alignment::Center))
                    .padding(Padding(6, 10))
                    .style(secondary_button_style)
                    .on_press(std::move(submit));
  auto lines =
      column<Message>(row<Message>(std::move(field), std::move(unlock)).spacing(8).align_y(Alignment::Center))
          .spacing(4);
  if (error) lines.add(Text(std::string(*error)).size(12).color(palette.error_color));
  return container<Message>(std::move(lines)).padding(10).style(card_style);
}

}  // namespace vintrelsheaf
