#pragma once
// The view pieces of a single input (the Split input, the Insert base and insert files): its
// field with the padlock and the password prompt beside it, its summary line, and the box of a
// page's first input with the Select and Clear buttons over it. Pure functions of what they are
// given; texts come in translated.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/panel_view.hpp"
#include "panels/single_input/input.hpp"
#include "panels/single_input/messages.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/lock_cell.hpp"
#include "widgets/menu_button.hpp"

namespace vintrelsheaf {

// The prompt of an input that `input_field` floats beside its padlock.
template <class Message>
struct PromptPopup {
  std::string text;
  std::optional<std::string> error;
  Message submit;
  std::function<Message(std::string)> on_edit;
};

// The prompt of `file` while it is open for it: its text and refusal, Enter and Unlock sending
// SubmitPassword and every edit PasswordEdited.
template <class Message, class File>
std::optional<PromptPopup<Message>> prompt_popup(const InputPrompt<File>& prompt, File file) {
  if (!prompt.targets(file)) return std::nullopt;
  return PromptPopup<Message>{
      prompt.text, prompt.error, Message{input_message::SubmitPassword{}},
      [](std::string text) { return Message{input_message::PasswordEdited{std::move(text)}}; }};
}

// The framed box of a field while files are dragged over the window: its fill inside the drop
// target's accent frame. A wrapper of the box in the drop-target look would draw its frame first,
// under the box's fill, out of sight.
inline toolkit::ContainerStyle dropping_field_style() {
  toolkit::ContainerStyle look = bordered_box_style();
  look.border = drop_target_style().border;
  return look;
}

// The input's field, borderless inside a framed box, sending `on_edit(whole text)` on every edit.
// A Locked or Unlocked input has its padlock after the field: pressing a Locked one sends
// `open_prompt`, and `prompt`, when given, floats beside it. While files are dragged over the
// window the box is framed as a drop target.
template <class Message, class OnEdit>
toolkit::Element<Message> input_field(std::string placeholder, const SingleInput& input, OnEdit on_edit,
                                      Message open_prompt, std::optional<PromptPopup<Message>> prompt,
                                      bool drop_hover) {
  using namespace toolkit;
  auto field = text_input<Message>(std::move(placeholder), input.path)
                   .size(panel_view::text_size)
                   .padding(Padding(6, 8))
                   .width(Fill)
                   .style(flat_text_input_style)
                   .on_input(std::move(on_edit));
  std::optional<Element<Message>> popup;
  if (prompt) {
    popup = password_row<Message>(std::move(prompt->text), prompt->error, std::move(prompt->submit),
                                  std::move(prompt->on_edit));
  }
  std::optional<Message> press;
  if (input.lock == pdf_core::LockState::Locked) press = std::move(open_prompt);
  std::optional<Element<Message>> padlock = lock_cell<Message>(input.lock, std::move(press), std::move(popup));
  Element<Message> content = std::move(field);
  if (padlock) {
    content = row<Message>(std::move(content), std::move(*padlock)).spacing(2).width(Fill).align_y(Alignment::Center);
  }
  return container<Message>(std::move(content))
      .padding(2)
      .width(Fill)
      .style(drop_hover ? dropping_field_style : bordered_box_style);
}

// The input's summary line in the muted colour, added under what `lines` holds while there is
// one: an input without a summary takes no line, so the gaps around it stay those of the column.
template <class Message>
void add_summary_line(toolkit::Column<Message>& lines, const std::string& summary) {
  if (summary.empty()) return;
  lines.add(toolkit::text(summary).size(panel_view::text_size).color(current_palette().muted_text));
}

// The box of a page's first input: "common.select_pdf" (sends `browse`) and the Clear button
// (`clear_input`, its option `clear_settings`) over the field and its summary line.
template <class Message>
toolkit::Element<Message> input_box(Message browse, Message clear_input, Message clear_settings,
                                    toolkit::Element<Message> field, const std::string& summary) {
  using namespace toolkit;
  auto toolbar =
      row<Message>(toolbar_button<Message>(tr("common.select_pdf"), std::move(browse)),
                   clear_menu_button<Message>(std::move(clear_input), std::move(clear_settings)), horizontal_space())
          .spacing(8)
          .width(Fill)
          .align_y(Alignment::Center);
  auto lines = column<Message>(std::move(toolbar), std::move(field)).spacing(8).padding(12).width(Fill);
  add_summary_line(lines, summary);
  return container<Message>(std::move(lines)).width(Fill).style(section_style);
}

}  // namespace vintrelsheaf
