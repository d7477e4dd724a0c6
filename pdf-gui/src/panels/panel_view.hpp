#pragma once
// The view pieces the tool pages share: the page frame, the small toolbar button, the pick lists
// of the options, the output options behind the advanced toggle, a path field with its Browse
// button, the destination section of the one-file pages, the output-folder and file-name sections
// of the pages that write into a folder, a labelled text option, the status banner and the run
// row with the test of its Run button. Each is a pure function of what it is given; texts come in translated, and
// colours are read from the current palette as the view is built.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/labels.hpp"
#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/output_fields.hpp"
#include "panels/panel_messages.hpp"
#include "panels/run_icons.hpp"
#include "pdf_core/options.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/passwords.hpp"
#include "widgets/run_state.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {

namespace panel_view {
inline constexpr float option_label_width = 220;  // labels of pick-list rows, right-aligned
inline constexpr float option_list_width = 180;   // their pick lists
inline constexpr float text_size = 13;            // option texts, fields, small buttons
}  // namespace panel_view

// A page: its sections top to bottom, 12 px apart and 12 px in from the edges, in a vertical
// scrollable whose bar keeps 8 px from them, on the page background.
template <class Message>
toolkit::Element<Message> tool_page(std::vector<toolkit::Element<Message>> sections) {
  using namespace toolkit;
  auto content = column<Message>(std::move(sections)).spacing(12).padding(12).width(Fill);
  return container<Message>(scrollable<Message>(std::move(content)).spacing(8).width(Fill).height(Fill))
      .width(Fill)
      .height(Fill)
      .style(page_background_style);
}

// An empty element of no height, standing in for what a page does not show now.
template <class Message>
toolkit::Element<Message> nothing_shown() {
  return toolkit::Space(toolkit::Fill, 0);
}

// A small button over a file table: its label at size 13, 6 px above and below it and 10 beside;
// disabled (inert, in the disabled look) without a message.
template <class Message>
toolkit::Element<Message> toolbar_button(std::string label, std::optional<Message> message) {
  using namespace toolkit;
  return button<Message>(text(std::move(label)).size(panel_view::text_size))
      .padding(Padding(6, 10))
      .style(secondary_button_style)
      .on_press_maybe(std::move(message));
}

// The framed text field of an option, taking the rest of its row: its text at size 13, 6 px above
// and below it and 8 beside.
template <class Message>
toolkit::TextInput<Message> option_field(std::string placeholder, std::string value) {
  using namespace toolkit;
  return text_input<Message>(std::move(placeholder), std::move(value))
      .size(panel_view::text_size)
      .padding(Padding(6, 8))
      .width(Fill)
      .style(text_input_style);
}

// The pick list of an option: every value by its translated label, at size 13.
template <class Message, class T, class OnSelect, class Label>
toolkit::PickList<Message, T> option_pick_list(std::vector<T> values, T selected, OnSelect on_select,
                                               Label to_label) {
  using namespace toolkit;
  return pick_list<Message>(std::move(values), std::optional<T>(selected), std::move(on_select), std::move(to_label))
      .text_size(panel_view::text_size)
      .padding(Padding(6, 8))
      .style(pick_list_style)
      .menu_style(menu_style);
}

// An option chosen from a list: the label right-aligned in a 220-px box, a 180-px pick list of
// every value by its translated label, and the help badge.
template <class Message, class T, class OnSelect, class Label>
toolkit::Element<Message> option_row(std::string label, std::vector<T> values, T selected, OnSelect on_select,
                                     Label to_label, std::string help) {
  using namespace toolkit;
  auto label_box =
      container<Message>(text(std::move(label)).size(panel_view::text_size).color(current_palette().body_text))
          .width(panel_view::option_label_width)
          .align_x(Alignment::End)
          .center_y();
  auto list = option_pick_list<Message>(std::move(values), selected, std::move(on_select), std::move(to_label))
                  .width(panel_view::option_list_width);
  return row<Message>(std::move(label_box), std::move(list), help_badge<Message>(std::move(help)))
      .spacing(8)
      .width(Fill)
      .align_y(Alignment::Center);
}

// The compression and PDF-version rows of a page's output options; a choice sends the page's
// OutputOptionSelected.
template <class Message>
toolkit::Element<Message> output_option_rows(const OutputOptions& options) {
  using namespace toolkit;
  using panel_message::OutputOptionSelected;
  using pdf_core::Compression;
  using pdf_core::PdfVersion;
  auto compression_row = option_row<Message>(
      tr("output_options.compression"),
      std::vector<Compression>{Compression::Compress, Compression::Neutral, Compression::Uncompress},
      options.compression,
      [](Compression c) {
        return Message{OutputOptionSelected{0, static_cast<std::uint8_t>(c)}};
      },
      compression_label, tr("output_options.compression_help"));
  auto version_row = option_row<Message>(
      tr("output_options.pdf_version"),
      std::vector<PdfVersion>{PdfVersion::V1_3, PdfVersion::V1_4, PdfVersion::V1_5, PdfVersion::V1_6,
                              PdfVersion::V1_7, PdfVersion::V2_0},
      options.pdf_version,
      [](PdfVersion v) {
        return Message{OutputOptionSelected{1, static_cast<std::uint8_t>(v)}};
      },
      pdf_version_label, tr("output_options.pdf_version_help"));
  return column<Message>(std::move(compression_row), std::move(version_row)).spacing(10).width(Fill);
}

// The output options with the switch that drops the bookmarks of every output under them (the
// advanced options of Split and Extract); `panel` has the output options and `discard_bookmarks`.
template <class Message, class Panel>
toolkit::Element<Message> output_options_and_bookmarks(const Panel& panel, std::string label, std::string help) {
  namespace pm = panel_message;
  return toolkit::column<Message>(
             output_option_rows<Message>(panel),
             option_checkbox_row<Message>(
                 panel.discard_bookmarks, std::move(label),
                 [](bool discard) { return Message{pm::DiscardBookmarksToggled{discard}}; }, std::move(help)))
      .spacing(10)
      .width(toolkit::Fill);
}

// The framed box of the advanced options: its toggle ("common.show_advanced" or
// "common.hide_advanced" after its chevron), and the options below it while they are shown.
template <class Message>
toolkit::Element<Message> advanced_box(bool shown, Message toggle, toolkit::Element<Message> options) {
  using namespace toolkit;
  auto header =
      button<Message>(section_header<Message>(tr(shown ? "common.hide_advanced" : "common.show_advanced"), shown))
          .padding(Padding(4, 0))
          .style(text_button_style)
          .on_press(std::move(toggle));
  auto lines = column<Message>(std::move(header)).spacing(10).padding(10).width(Fill);
  if (shown) lines.add(std::move(options));
  return container<Message>(std::move(lines)).width(Fill).style(bordered_box_style);
}

// A path typed or picked: the field takes the row's width, the Browse button follows it. Every edit
// sends `on_edit(whole text)`.
template <class Message, class OnEdit>
toolkit::Element<Message> path_field_row(std::string placeholder, std::string value, OnEdit on_edit, Message browse) {
  using namespace toolkit;
  auto field = option_field<Message>(std::move(placeholder), std::move(value)).on_input(std::move(on_edit));
  auto browse_button = button<Message>(text(tr("common.browse")).size(panel_view::text_size))
                           .padding(Padding(6, 12))
                           .style(secondary_button_style)
                           .on_press(std::move(browse));
  return row<Message>(std::move(field), std::move(browse_button)).spacing(8).width(Fill).align_y(Alignment::Center);
}

// The path field with its Browse button and the overwrite row under it.
template <class Message, class OnEdit>
toolkit::Element<Message> path_and_overwrite_rows(std::string placeholder, const std::string& path, OnEdit on_edit,
                                                  Message browse, bool overwrite, std::string overwrite_help) {
  using namespace toolkit;
  namespace pm = panel_message;
  return column<Message>(
             path_field_row<Message>(std::move(placeholder), path, std::move(on_edit), std::move(browse)),
             option_checkbox_row<Message>(
                 overwrite, tr("common.overwrite_exists"),
                 [](bool checked) { return Message{pm::OverwriteToggled{checked}}; }, std::move(overwrite_help)))
      .spacing(10)
      .width(Fill);
}

// The rows of a destination or output-folder section: the path field with its Browse button, the
// overwrite row and the advanced box around `advanced`.
template <class Message, class OnEdit>
toolkit::Element<Message> output_rows(std::string placeholder, const std::string& path, OnEdit on_edit,
                                      Message browse, bool overwrite, std::string overwrite_help, bool show_advanced,
                                      toolkit::Element<Message> advanced) {
  using namespace toolkit;
  namespace pm = panel_message;
  return column<Message>(path_and_overwrite_rows<Message>(std::move(placeholder), path, std::move(on_edit),
                                                          std::move(browse), overwrite, std::move(overwrite_help)),
                         advanced_box<Message>(show_advanced, Message{pm::ToggleAdvanced{}}, std::move(advanced)))
      .spacing(10)
      .width(Fill);
}

// The output-settings section of a page that writes into a folder and has no advanced options
// (Optimize): the folder field with its Browse button and the overwrite row; only the header while
// it is collapsed.
template <class Message>
toolkit::Element<Message> plain_output_folder_section(bool shown, const std::string& output_dir, bool overwrite) {
  namespace pm = panel_message;
  toolkit::Element<Message> content = nothing_shown<Message>();
  if (shown) {
    content = path_and_overwrite_rows<Message>(
        tr("common.output_directory"), output_dir,
        [](std::string text) { return Message{pm::OutputDirEdited{std::move(text)}}; },
        Message{pm::BrowseOutputDir{}}, overwrite, tr("common.overwrite_output_help"));
  }
  return collapsible_section<Message>(tr("common.output_settings"), shown, Message{pm::ToggleOutputSettings{}},
                                      std::move(content));
}

// A text option on one line: its label, the field (sending `on_edit(whole text)` on every edit)
// and its help badge: the file-name prefix, Extract's page ranges.
template <class Message, class OnEdit>
toolkit::Element<Message> labelled_field_row(std::string label, std::string placeholder, const std::string& value,
                                             OnEdit on_edit, std::string help) {
  using namespace toolkit;
  return row<Message>(text(std::move(label)).size(panel_view::text_size).color(current_palette().body_text),
                      option_field<Message>(std::move(placeholder), value).on_input(std::move(on_edit)),
                      help_badge<Message>(std::move(help)))
      .spacing(8)
      .width(Fill)
      .align_y(Alignment::Center);
}

// The section of a page that writes one output file ("common.destination_file"): the destination
// with its Browse button, the overwrite switch and the output options behind the advanced toggle;
// only the header while it is collapsed.
template <class Message>
toolkit::Element<Message> destination_section(const DestinationOutput& output) {
  namespace pm = panel_message;
  toolkit::Element<Message> content = nothing_shown<Message>();
  if (output.show_destination) {
    content = output_rows<Message>(
        tr("common.select_destination"), output.destination,
        [](std::string text) { return Message{pm::DestinationEdited{std::move(text)}}; },
        Message{pm::BrowseDestination{}}, output.overwrite, tr("common.overwrite_destination_help"),
        output.show_advanced, output_option_rows<Message>(output));
  }
  return collapsible_section<Message>(tr("common.destination_file"), output.show_destination,
                                      Message{pm::ToggleDestinationSection{}}, std::move(content));
}

// The output-settings section of the pages that write into a folder, under
// "common.output_settings": the folder field with its Browse button, the overwrite row and the
// advanced box around `advanced` (the output options, and what else the page puts there); only
// the header while it is collapsed.
template <class Message>
toolkit::Element<Message> output_folder_section(const FolderOutput& output, toolkit::Element<Message> advanced) {
  namespace pm = panel_message;
  toolkit::Element<Message> content = nothing_shown<Message>();
  if (output.show_output_settings) {
    content = output_rows<Message>(
        tr("common.output_directory"), output.output_dir,
        [](std::string text) { return Message{pm::OutputDirEdited{std::move(text)}}; },
        Message{pm::BrowseOutputDir{}}, output.overwrite, tr("common.overwrite_output_help"), output.show_advanced,
        std::move(advanced));
  }
  return collapsible_section<Message>(tr("common.output_settings"), output.show_output_settings,
                                      Message{pm::ToggleOutputSettings{}}, std::move(content));
}

// The file-names section of the pages that write into a folder, under
// "common.file_names_settings": the prefix field between its label and its help badge `help`.
template <class Message>
toolkit::Element<Message> file_name_section(const FolderOutput& output, std::string help) {
  namespace pm = panel_message;
  toolkit::Element<Message> content = nothing_shown<Message>();
  if (output.show_file_name_settings) {
    content = labelled_field_row<Message>(
        tr("common.prefix_label"), tr("common.default_prefix_placeholder"), output.prefix,
        [](std::string text) { return Message{pm::PrefixEdited{std::move(text)}}; }, std::move(help));
  }
  return collapsible_section<Message>(tr("common.file_names_settings"), output.show_file_name_settings,
                                      Message{pm::ToggleFileNameSettings{}}, std::move(content));
}

// The looks of a status line.
enum class BannerLook : std::uint8_t { Info, Success, Error };

// A status line across the page: the text at size 13 in the look's colour, 8 px above and below it
// and 10 beside, in the look's box.
template <class Message>
toolkit::Element<Message> banner(std::string text, BannerLook look) {
  using namespace toolkit;
  const ThemePalette& palette = current_palette();
  const Color colour = look == BannerLook::Info    ? palette.body_text
                       : look == BannerLook::Error ? palette.error_color
                                                   : palette.success_color;
  auto line = toolkit::text(std::move(text)).size(panel_view::text_size).color(colour).width(Fill);
  auto box = container<Message>(std::move(line)).width(Fill).padding(Padding(8, 10));
  if (look == BannerLook::Info) return std::move(box).style(info_banner_style);
  if (look == BannerLook::Error) return std::move(box).style(error_banner_style);
  return std::move(box).style(success_banner_style);
}

// An error line in the status line's look.
template <class Message>
toolkit::Element<Message> error_line(std::string text) {
  return banner<Message>(std::move(text), BannerLook::Error);
}

// The status line of the page's run state, only while it has one: the information look while the
// tool runs, else the error look for an error and the success look for the rest.
template <class Message>
toolkit::Element<Message> status_banner(const RunState& run) {
  if (!run.status_text) return nothing_shown<Message>();
  const BannerLook look = run.running           ? BannerLook::Info
                          : run.status_is_error ? BannerLook::Error
                                                : BannerLook::Success;
  return banner<Message>(*run.status_text, look);
}

// Whether the page's Run button can be pressed: no operation of its latest run still going, no
// files still loading (on the pages that load files), and a destination (`destination`) or an
// output folder (`output_dir`) that is not blank. The rest is checked when Run arrives.
template <class Panel>
bool can_run(const Panel& panel) {
  if (operation_busy(panel.run)) return false;
  if constexpr (requires { panel.loading; }) {
    if (panel.loading) return false;
  }
  if constexpr (requires { panel.destination; }) {
    return is_non_blank(panel.destination);
  } else {
    return is_non_blank(panel.output_dir);
  }
}

// The run button and the progress bar. While the tool runs the button is Cancel and always
// pressable; otherwise it is Run, pressable only when `runnable` (can_run).
template <class Message>
toolkit::Element<Message> run_row(const RunState& run, bool runnable) {
  using namespace toolkit;
  const bool running = run.running;
  auto face =
      row<Message>(svg(running ? cancel_icon() : run_icon()).width(16).height(16).color(Color::rgb8(255, 255, 255)),
                   text(tr(running ? "common.cancel" : "common.run")).size(14))
          .spacing(8)
          .align_y(Alignment::Center);
  std::optional<Message> press;
  if (running) press = Message{panel_message::Cancel{}};
  else if (runnable) press = Message{panel_message::Run{}};
  auto run_button = button<Message>(std::move(face))
                        .padding(Padding(10, 16))
                        .style(primary_button_style)
                        .on_press_maybe(std::move(press));
  auto bar = progress_bar(0, 100, std::clamp(run.progress_value, 0.0f, 1.0f) * 100)
                 .width(Fill)
                 .height(20)
                 .style(progress_bar_style);
  return row<Message>(std::move(run_button), std::move(bar)).spacing(8).width(Fill).align_y(Alignment::Center);
}

}  // namespace vintrelsheaf
