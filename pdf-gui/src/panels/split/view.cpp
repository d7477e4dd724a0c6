/*
 * Builds the Split page from its panel alone, changing nothing: the controls carry messages, and
 * split_update later turns those into new state. The selected radio and the pick list's value are
 * both worked out from the one split rule, while the two text fields show the typed texts, so a
 * half-typed list stays visible even when the rule holds something else.
 */
#include "panels/split/view.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/labels.hpp"
#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/panel_view.hpp"
#include "panels/single_input/view.hpp"
#include "panels/split/update.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
namespace im = input_message;
namespace spm = split_message;
using Msg = SplitMessage;

// The radio choices of the rule's three kinds start their fields at the same place.
constexpr float kind_label_width = 300;

Element<Msg> input(const SplitPanel& panel) {
  // The field is built first because input_box takes it whole and puts the buttons and the summary
  // around it.
  auto field = input_field<Msg>(
      tr("split.input_placeholder"), panel.input,
      [](std::string text) { return Msg{spm::InputEdited{std::move(text)}}; }, Msg{spm::OpenPasswordPrompt{}},
      prompt_popup<Msg>(panel.prompt, SplitFile::Input), panel.drop_hover);
  return input_box<Msg>(Msg{spm::BrowseInput{}}, Msg{im::ClearInput{}}, Msg{im::ClearSettings{}}, std::move(field),
                        panel.input.summary);
}

Radio<Msg> split_mode_radio(std::string label, SplitKind value, SplitKind selected) {
  // The selected kind is always given, so one of the three radios is marked at any time.
  return radio<Msg>(std::move(label), value, std::optional<SplitKind>(selected),
                    [](SplitKind kind) { return Msg{spm::SplitModeSelected{kind}}; })
      .size(14)
      .spacing(8)
      .text_size(panel_view::text_size)
      .style(radio_style);
}

// The field of a kind's count or list: it takes edits only while its kind is chosen.
template <class Edited>
Element<Msg> kind_field(std::string placeholder, const std::string& value, bool chosen) {
  auto field = option_field<Msg>(std::move(placeholder), value);
  // Without an edit handler the field still shows its text, which comes back into use when its
  // kind is chosen again.
  if (!chosen) return field;
  return std::move(field).on_input([](std::string text) { return Msg{Edited{std::move(text)}}; });
}

template <class... Children>
Element<Msg> option_line(Children&&... children) {
  return row<Msg>(std::forward<Children>(children)...).spacing(8).width(Fill).align_y(Alignment::Center);
}

Element<Msg> split_settings(const SplitPanel& panel) {
  // Derived on each build instead of stored, so the marked radio cannot disagree with the rule.
  const SplitKind kind = split_mode_kind(panel.split_mode);
  // Stands in for the settings while the section is closed, as collapsible_section is given
  // content either way.
  Element<Msg> content = nothing_shown<Msg>();
  if (panel.show_split_settings) {
    // Shows every page while another kind is chosen; a pick made then leaves the rule as it is.
    auto after = option_pick_list<Msg>(
        std::vector<SplitAfter>{SplitAfter::EveryPage, SplitAfter::EvenPages, SplitAfter::OddPages},
        split_after_of(panel.split_mode), [](SplitAfter value) { return Msg{spm::SplitAfterSelected{value}}; },
        split_after_label);
    // Only the two lower radios have a fixed width. The first row keeps its list next to its label
    // and lets horizontal_space take the rest.
    content =
        column<Msg>(
            option_line(split_mode_radio(tr("split.split_after"), SplitKind::SplitAfter, kind), std::move(after),
                        help_badge<Msg>(tr("split.split_after_help")), horizontal_space()),
            option_line(split_mode_radio(tr("split.split_page_numbers"), SplitKind::PageNumbers, kind)
                            .width(kind_label_width),
                        kind_field<spm::PageNumbersEdited>(tr("split.split_page_numbers_placeholder"),
                                                           panel.page_numbers, kind == SplitKind::PageNumbers),
                        help_badge<Msg>(tr("split.split_page_numbers_help"))),
            option_line(
                split_mode_radio(tr("split.split_every_n"), SplitKind::EveryN, kind).width(kind_label_width),
                kind_field<spm::EveryNEdited>(tr("split.number_of_pages"), panel.every_n, kind == SplitKind::EveryN),
                help_badge<Msg>(tr("split.split_every_n_help"))))
            .spacing(10)
            .width(Fill);
  }
  return collapsible_section<Msg>(tr("split.settings"), panel.show_split_settings, Msg{spm::ToggleSplitSettings{}},
                                  std::move(content));
}

}  // namespace

Element<Msg> split_view(const SplitPanel& panel) {
  // The number of sections varies: five without a status text, six with one.
  std::vector<Element<Msg>> sections;
  sections.push_back(input(panel));
  sections.push_back(split_settings(panel));
  sections.push_back(output_folder_section<Msg>(
      panel,
      output_options_and_bookmarks<Msg>(panel, tr("split.discard_bookmarks"), tr("split.discard_bookmarks_help"))));
  sections.push_back(file_name_section<Msg>(panel, tr("common.prefix_help")));
  // Without a status line the run row keeps the sections' gap above it.
  if (panel.run.status_text) sections.push_back(status_banner<Msg>(panel.run));
  // Whatever can_run gives here, the update checks the fields and the rule again before a run
  // starts.
  sections.push_back(run_row<Msg>(panel.run, can_run(panel)));
  return tool_page<Msg>(std::move(sections));
}

}  // namespace vintrelsheaf
