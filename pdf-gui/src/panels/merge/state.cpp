#include "panels/merge/state.hpp"

#include "panels/file_table_panel/update.hpp"

namespace vintrelsheaf {

MergePanel merge_columns() {
  MergePanel panel;
  panel.list = file_table_panel::default_list<MergeTable>();
  return panel;
}

}  // namespace vintrelsheaf
