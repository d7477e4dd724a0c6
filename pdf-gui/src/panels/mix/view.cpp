/*
 * Builds the page from shared section builders, reading the panel without changing it; the
 * sections go to tool_page in the order they are pushed.
 */
#include "panels/mix/view.hpp"

#include <utility>
#include <vector>

#include "panels/file_table_panel/view.hpp"
#include "panels/mix/update.hpp"
#include "panels/panel_view.hpp"

namespace vintrelsheaf {

toolkit::Element<MixMessage> mix_view(const MixPanel& panel) {
  namespace ft = file_table_panel;
  namespace pm = panel_message;
  using Msg = MixMessage;
  std::vector<toolkit::Element<Msg>> sections;
  sections.push_back(ft::toolbar<MixTable>(panel));
  sections.push_back(ft::table_block<MixTable>(panel, ft::selected_page_total(panel.list), mix_table_message));
  sections.push_back(destination_section<Msg>(panel));
  sections.push_back(status_banner<Msg>(panel.run));
  // can_run is asked again on every build, so the run row follows the panel's current state.
  sections.push_back(run_row<Msg>(panel.run, can_run(panel)));
  return tool_page<Msg>(std::move(sections));
}

}  // namespace vintrelsheaf
