/*
 * Starts from the panel's member initializers and replaces only the list.
 */
#include "panels/merge/state.hpp"

#include "panels/file_table_panel/member.hpp"

namespace vintrelsheaf {

MergePanel merge_columns() {
  MergePanel panel;
  panel.list = file_table_panel::default_list<MergeTable>();
  return panel;
}

}  // namespace vintrelsheaf
