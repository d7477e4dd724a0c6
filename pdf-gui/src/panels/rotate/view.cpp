/*
 * Turns the Rotate page's state into its element tree and changes nothing itself. The panel
 * arrives as a const reference, its fields decide what each section shows, and a user's choice
 * leaves as a RotateMessage. The settings section is built by a local helper, the others by
 * builders shared with other pages, and tool_page receives them all in display order.
 */
#include "panels/rotate/view.hpp"

#include <utility>
#include <vector>

#include "app/base/labels.hpp"
#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/file_table_panel/view.hpp"
#include "panels/panel_view.hpp"
#include "panels/rotate/update.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
namespace rm = rotate_message;
using pdf_core::RotationAngle;
using pdf_core::RotationTarget;
using Msg = RotateMessage;

// The page offers the three whole-file targets; a row's page ranges narrow its pages instead.
Element<Msg> rotate_settings(const RotatePanel& panel) {
  // The placeholder stands for the body while the section is collapsed, so the call below has an
  // element to take in both states; the pick lists are built only when the section is open.
  Element<Msg> content = nothing_shown<Msg>();
  if (panel.show_rotate_settings) {
    content =
        row<Msg>(
            text(tr("rotate.rotate")).size(panel_view::text_size).color(current_palette().body_text),
            option_pick_list<Msg>(
                std::vector<RotationTarget>{RotationTarget::all_pages(), RotationTarget::even_pages(),
                                            RotationTarget::odd_pages()},
                panel.target, [](RotationTarget target) { return Msg{rm::TargetSelected{std::move(target)}}; },
                rotation_target_label),
            option_pick_list<Msg>(
                std::vector<RotationAngle>{RotationAngle::Cw90, RotationAngle::Cw180, RotationAngle::Ccw90},
                panel.angle, [](RotationAngle angle) { return Msg{rm::AngleSelected{angle}}; }, rotation_angle_label),
            horizontal_space())
            .spacing(8)
            .width(Fill)
            .align_y(Alignment::Center);
  }
  // Returned in the collapsed state too, because the section carries the toggle message that opens
  // it again.
  return collapsible_section<Msg>(tr("rotate.settings"), panel.show_rotate_settings, Msg{rm::ToggleRotateSettings{}},
                                  std::move(content));
}

}  // namespace

Element<Msg> rotate_view(const RotatePanel& panel) {
  namespace ft = file_table_panel;
  std::vector<Element<Msg>> sections;
  sections.push_back(ft::toolbar<RotateTable>(panel));
  sections.push_back(ft::table_block<RotateTable>(panel, ft::page_total(panel.list)));
  sections.push_back(rotate_settings(panel));
  sections.push_back(output_folder_section<Msg>(panel, output_option_rows<Msg>(panel)));
  sections.push_back(file_name_section<Msg>(panel, tr("rotate.prefix_help")));
  sections.push_back(status_banner<Msg>(panel.run));
  // Whether a run may start is worked out anew from the whole panel at each build.
  sections.push_back(run_row<Msg>(panel.run, can_run(panel)));
  return tool_page<Msg>(std::move(sections));
}

}  // namespace vintrelsheaf
