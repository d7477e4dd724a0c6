/*
 * Turns the Extract page's state into its element tree. extract_view collects the sections in the
 * order they stand on the page, and tool_page joins them. The controls built here change nothing
 * themselves: an edit or a press yields a message, extract_update applies it, and the next build
 * of the tree shows the result.
 */
#include "panels/extract/view.hpp"

#include <string>
#include <utility>
#include <vector>

#include "main/translation/translations.hpp"
#include "panels/extract/update.hpp"
#include "panels/file_table_panel/view.hpp"
#include "panels/panel_view.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
namespace em = extract_message;
using Msg = ExtractMessage;

Element<Msg> extract_settings(const ExtractPanel& panel) {
  // A closed section still passes on an element, the empty one, so the heading with its toggle
  // message is built either way and can open the section again.
  Element<Msg> content = nothing_shown<Msg>();
  if (panel.show_extract_settings) {
    // The typed ranges and the checkbox value live in the panel, so leaving these controls out
    // while the section is closed loses neither.
    content = column<Msg>(labelled_field_row<Msg>(
                              tr("extract.extract_pages"), tr("extract.extract_pages_placeholder"), panel.pages,
                              [](std::string text) { return Msg{em::PagesEdited{std::move(text)}}; },
                              tr("extract.extract_pages_help")),
                          option_checkbox_row<Msg>(
                              panel.separate_files, tr("extract.separate_files"),
                              [](bool separate) { return Msg{em::SeparateFilesToggled{separate}}; },
                              tr("extract.separate_files_help")))
                  .spacing(10)
                  .width(Fill);
  }
  return collapsible_section<Msg>(tr("extract.settings"), panel.show_extract_settings,
                                  Msg{em::ToggleExtractSettings{}}, std::move(content));
}

}  // namespace

Element<Msg> extract_view(const ExtractPanel& panel) {
  std::vector<Element<Msg>> sections;
  sections.push_back(file_table_panel::toolbar<ExtractTable>(panel));
  // The page total is worked out from the list at each build, so no stored sum has to be kept in
  // step with the rows.
  sections.push_back(file_table_panel::table_block<ExtractTable>(panel, file_table_panel::page_total(panel.list)));
  sections.push_back(extract_settings(panel));
  sections.push_back(
      output_folder_section<Msg>(panel, output_options_and_bookmarks<Msg>(panel, tr("settings.discard_bookmarks"),
                                                                          tr("extract.discard_bookmarks_help"))));
  sections.push_back(file_name_section<Msg>(panel, tr("extract.prefix_help")));
  sections.push_back(status_banner<Msg>(panel.run));
  sections.push_back(run_row<Msg>(panel.run, can_run(panel)));
  return tool_page<Msg>(std::move(sections));
}

}  // namespace vintrelsheaf
