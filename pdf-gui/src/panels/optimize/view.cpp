/*
 * Builds the page's elements from the panel's state, which it only reads. Each switch, pick list
 * and section header carries the message it sends, and optimize_update stores the new value, which
 * the next build shows. optimize_view stacks the sections from top to bottom. The failure list is
 * read from the outcomes of the latest run, so it depends on the run's state as well as on its
 * results.
 */
#include "panels/optimize/view.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/labels.hpp"
#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/file_table_panel/view.hpp"
#include "panels/optimize/summary.hpp"
#include "panels/optimize/update.hpp"
#include "panels/panel_view.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
namespace om = optimize_message;
using pdf_core::ImageQuality;
using Msg = OptimizeMessage;

// Toggled is named by the caller and must be constructible from the one bool, the value the switch
// is to have after the click.
template <class Toggled>
Element<Msg> switch_box(bool checked, const char* label_key) {
  return option_checkbox<Msg>(checked, tr(label_key), [](bool value) { return Msg{Toggled{value}}; });
}

// A section of switches, one under the other.
Element<Msg> section(const char* title_key, bool shown, Msg toggle, std::vector<Element<Msg>> lines, float spacing) {
  // The caller builds the lines in either state; a folded section drops them and keeps only its
  // title, which sends `toggle`.
  Element<Msg> content = nothing_shown<Msg>();
  if (shown) content = column<Msg>(std::move(lines)).spacing(spacing).width(Fill);
  return collapsible_section<Msg>(tr(title_key), shown, std::move(toggle), std::move(content));
}

// Folding the section hides these switches without resetting them: optimize_plan reads their flags
// whether they are shown or not.
Element<Msg> lossless_section(const OptimizePanel& panel) {
  std::vector<Element<Msg>> lines;
  lines.push_back(switch_box<om::RemoveMetadataToggled>(panel.remove_metadata, "optimize.remove_metadata"));
  lines.push_back(switch_box<om::RemoveUnusedToggled>(panel.remove_unused, "optimize.remove_unused"));
  lines.push_back(switch_box<om::CompressStreamsToggled>(panel.compress_streams, "optimize.compress_streams"));
  lines.push_back(switch_box<om::RebuildStructureToggled>(panel.rebuild_structure, "optimize.rebuild_structure"));
  return section("optimize.lossless_section", panel.show_lossless_section, Msg{om::ToggleLosslessSection{}},
                 std::move(lines), 8);
}

// The quality box keeps the height of its pick list in both states, so that the switch above it
// does not make the page jump.
constexpr float quality_box_height = 32;

// The greyed look of the quality while images are left as they are.
ContainerStyle quality_off_style() {
  // Colour channels run from 0 to 1, so the dark theme's 154 becomes about 0.60 and the light
  // theme's 136 about 0.53.
  const float grey = (is_dark_theme() ? 154.0f : 136.0f) / 255.0f;
  ContainerStyle style;
  style.background = Color{grey, grey, grey, 0.4f};
  style.border.radius = Radius(4);
  return style;
}

// The image quality: its pick list while images are optimized, else its label greyed out.
Element<Msg> quality_box(const OptimizePanel& panel) {
  const ThemePalette& palette = current_palette();
  const bool on = panel.optimize_images;
  // Starts as the plain label and is replaced by the pick list when images are optimized. The
  // chosen quality therefore stays readable while it cannot be changed.
  Element<Msg> control =
      text(image_quality_label(panel.image_quality)).size(panel_view::text_size).color(palette.muted_text);
  if (on) {
    // The list uses the same image_quality_label as the greyed text, so a quality reads the same
    // in both states.
    control = option_pick_list<Msg>(
        std::vector<ImageQuality>{ImageQuality::Best, ImageQuality::High, ImageQuality::Balanced, ImageQuality::Small,
                                  ImageQuality::Maximum},
        panel.image_quality, [](ImageQuality quality) { return Msg{om::ImageQualitySelected{quality}}; },
        image_quality_label);
  }
  // The space at the end takes up the rest of the width and keeps the control next to its label.
  auto line = row<Msg>(text(tr("optimize.image_quality"))
                           .size(panel_view::text_size)
                           .color(on ? palette.body_text : palette.muted_text),
                       std::move(control), horizontal_space())
                  .spacing(8)
                  .width(Fill)
                  .align_y(Alignment::Center);
  auto box = container<Msg>(std::move(line)).width(Fill).height(quality_box_height).padding(Padding(0, 8)).center_y();
  if (on) return box;
  return std::move(box).style(quality_off_style);
}

// The switch and the quality box both read optimize_images, so turning the switch off greys the
// box on the next build.
Element<Msg> image_section(const OptimizePanel& panel) {
  std::vector<Element<Msg>> lines;
  lines.push_back(switch_box<om::OptimizeImagesToggled>(panel.optimize_images, "optimize.optimize_images"));
  lines.push_back(quality_box(panel));
  return section("optimize.image_section", panel.show_image_section, Msg{om::ToggleImageSection{}}, std::move(lines),
                 10);
}

// Same build as the lossless section, but its flags are for parts of the document that the run is
// to take out.
Element<Msg> content_removal_section(const OptimizePanel& panel) {
  std::vector<Element<Msg>> lines;
  lines.push_back(switch_box<om::RemoveAnnotationsToggled>(panel.remove_annotations, "optimize.remove_annotations"));
  lines.push_back(switch_box<om::RemoveFormsToggled>(panel.remove_forms, "optimize.remove_forms"));
  lines.push_back(switch_box<om::RemoveAttachmentsToggled>(panel.remove_attachments, "optimize.remove_attachments"));
  return section("optimize.content_removal", panel.show_content_removal_section,
                 Msg{om::ToggleContentRemovalSection{}}, std::move(lines), 8);
}

// The files of the last run that failed, each with the core's reason, under the line that tells
// of them; none while a run goes on, after a cancel, or when the line itself gives the reason of
// the only file.
std::optional<Element<Msg>> failures(const OptimizePanel& panel) {
  // These pointers reach into the panel's outcomes and are used only during this call; the texts
  // below are built as new strings, so no element keeps a pointer.
  const std::vector<const OptimizeFileOutcome*> failed = failed_outcomes(panel.latest_run.outcomes);
  // One file that failed alone gives 1 and 1, and the list is left out; one failure among three
  // files gives 1 and 3, and it is listed.
  const bool line_says_it = failed.size() == 1 && panel.latest_run.outcomes.size() == 1;
  if (failed.empty() || line_says_it || panel.run.running || ignores_run_messages(panel.run)) return std::nullopt;
  auto lines = column<Msg>().spacing(4).width(Fill);
  const Color colour = current_palette().error_color;
  // The error is dereferenced without a check, which relies on failed_outcomes returning only
  // outcomes that have one.
  for (const OptimizeFileOutcome* outcome : failed)
    lines.add(text(outcome->name + ": " + *outcome->error).size(panel_view::text_size).color(colour).width(Fill));
  return container<Msg>(std::move(lines)).width(Fill).padding(Padding(0, 10));
}

}  // namespace

// The order of the push_back calls is the order on the page, so the failures must follow the
// status banner they explain.
Element<Msg> optimize_view(const OptimizePanel& panel) {
  std::vector<Element<Msg>> sections;
  sections.push_back(file_table_panel::toolbar<OptimizeTable>(panel));
  sections.push_back(file_table_panel::table_block<OptimizeTable>(panel, file_table_panel::page_total(panel.list)));
  sections.push_back(lossless_section(panel));
  sections.push_back(image_section(panel));
  sections.push_back(content_removal_section(panel));
  sections.push_back(plain_output_folder_section<Msg>(panel.show_output_settings, panel.output_dir, panel.overwrite));
  sections.push_back(status_banner<Msg>(panel.run));
  // Added only when there is a list, so that no empty section takes up room between the banner and
  // the run row.
  if (auto list = failures(panel)) sections.push_back(std::move(*list));
  // An empty table gives false whatever can_run says. optimize_plan checks for rows again, since a
  // Run message can also come from Ctrl+R.
  sections.push_back(run_row<Msg>(panel.run, can_run(panel) && !panel.list.rows.empty()));
  return tool_page<Msg>(std::move(sections));
}

}  // namespace vintrelsheaf
