/*
 * Supplies the Mix page's starting state and separates the two cell events it handles itself from
 * those left to the shared table code.
 */
#include "panels/mix/state.hpp"

#include <utility>

#include "panels/file_table_panel/member.hpp"

namespace vintrelsheaf {

MixPanel mix_columns() {
  MixPanel panel;
  panel.list = file_table_panel::default_list<MixTable>();
  return panel;
}

MixMessage mix_table_message(ListMessage event) {
  namespace lm = list_message;
  // get_if points into event, so the text can be moved out in place; event as a whole is moved
  // only after both tests have failed.
  if (auto* pace = std::get_if<lm::RowTextEdited>(&event))
    return MixMessage{mix_message::PaceEdited{pace->row, std::move(pace->text)}};
  if (const auto* reverse = std::get_if<lm::RowToggled>(&event))
    return MixMessage{mix_message::ReverseToggled{reverse->row}};
  return MixMessage{file_table_panel::Table{std::move(event)}};
}

}  // namespace vintrelsheaf
