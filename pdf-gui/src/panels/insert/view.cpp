/*
 * Builds the Insert page's widgets from a const panel; clicks and edits leave as InsertMessage
 * values, and the panel changes only when the update handles them. insert_view stacks the sections
 * from the base box down to the run row. Both inputs share file_field and both repeat texts share
 * insert_text_option_row, each call choosing its message type through the Edited template
 * argument.
 */
#include "panels/insert/view.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/insert/update.hpp"
#include "panels/panel_view.hpp"
#include "panels/single_input/view.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
namespace im = input_message;
namespace ins = insert_message;
using Msg = InsertMessage;

// Edited cannot be deduced, so the caller names it; it must be an alternative of InsertMessage
// that can be built from one string. It has to match the file argument, or typing in one field
// would change the other input. The panel holds a single prompt for both fields, so prompt_popup
// is told which file this field stands for.
template <class Edited>
Element<Msg> file_field(const InsertPanel& panel, InsertFile file, std::string placeholder) {
  return input_field<Msg>(
      std::move(placeholder), insert_input(panel, file),
      [](std::string text) { return Msg{Edited{std::move(text)}}; }, Msg{ins::OpenPasswordPrompt{file}},
      prompt_popup<Msg>(panel.prompt, file), panel.drop_hover);
}

// A text option: its label in a 220-px box, the field, and the help badge.
template <class Edited>
Element<Msg> insert_text_option_row(std::string label, const std::string& value, std::string placeholder,
                                    std::string help) {
  // The fixed width makes the fields of both option rows start at the same place, though their
  // labels differ in length.
  auto label_box =
      container<Msg>(text(std::move(label)).size(panel_view::text_size).color(current_palette().body_text))
          .width(panel_view::option_label_width);
  // The field shows the panel's value, and typing only sends the new text; it lasts because the
  // update stores it before the next build.
  auto field = option_field<Msg>(std::move(placeholder), value).on_input([](std::string text) {
    return Msg{Edited{std::move(text)}};
  });
  return row<Msg>(std::move(label_box), std::move(field), help_badge<Msg>(std::move(help)))
      .spacing(8)
      .width(Fill)
      .align_y(Alignment::Center);
}

Element<Msg> base_box(const InsertPanel& panel) {
  // The clear messages come from the shared input_message set and are offered on this box only;
  // the insert file's row has just a Browse button.
  return input_box<Msg>(Msg{ins::BrowseBase{}}, Msg{im::ClearInput{}}, Msg{im::ClearSettings{}},
                        file_field<ins::BaseEdited>(panel, InsertFile::Base, tr("insert.base_placeholder")),
                        panel.base.summary);
}

Element<Msg> insert_settings(const InsertPanel& panel) {
  // A closed section keeps this empty element, so none of its rows are built. The heading below is
  // made either way, since it is what opens the section again.
  Element<Msg> content = nothing_shown<Msg>();
  if (panel.show_insert_settings) {
    auto browse = button<Msg>(text(tr("common.browse")).size(panel_view::text_size))
                      .padding(Padding(6, 12))
                      .style(secondary_button_style)
                      .on_press(Msg{ins::BrowseInsert{}});
    auto insert_row =
        row<Msg>(file_field<ins::InsertEdited>(panel, InsertFile::Insert, tr("insert.insert_placeholder")),
                 std::move(browse))
            .spacing(8)
            .width(Fill)
            .align_y(Alignment::Center);
    auto lines = column<Msg>(std::move(insert_row)).spacing(10).width(Fill);
    // Appends to the column, so its place in the code is its place on screen: under the file row
    // and above the repeat texts.
    add_summary_line(lines, panel.insert.summary);
    lines.add(insert_text_option_row<ins::RepeatPagesEdited>(tr("insert.repeat_pages"), panel.repeat_pages,
                                                             tr("insert.repeat_pages_placeholder"),
                                                             tr("insert.repeat_pages_help")));
    // The placeholder is borrowed from the split texts, so a change to that key shows here as
    // well.
    lines.add(insert_text_option_row<ins::RepeatIntervalEdited>(tr("insert.repeat_every_n"), panel.repeat_interval,
                                                                tr("split.number_of_pages"),
                                                                tr("insert.repeat_every_n_help")));
    content = std::move(lines);
  }
  return collapsible_section<Msg>(tr("insert.settings"), panel.show_insert_settings, Msg{ins::ToggleInsertSettings{}},
                                  std::move(content));
}

}  // namespace

Element<Msg> insert_view(const InsertPanel& panel) {
  // The order of the pushes is the order on the page.
  std::vector<Element<Msg>> sections;
  sections.push_back(base_box(panel));
  sections.push_back(insert_settings(panel));
  sections.push_back(destination_section<Msg>(panel));
  // Without a status line the run row keeps the sections' gap above it.
  if (panel.run.status_text) sections.push_back(status_banner<Msg>(panel.run));
  sections.push_back(run_row<Msg>(panel.run, can_run(panel)));
  return tool_page<Msg>(std::move(sections));
}

}  // namespace vintrelsheaf
