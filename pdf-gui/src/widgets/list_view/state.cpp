#include "widgets/list_view/state.hpp"

#include <algorithm>
#include <utility>

#include "widgets/list_view/state_impl.hpp"

namespace vintrelsheaf {

ListColumn list_column(std::string title_key, bool sortable, float width, ColumnField field) {
  return {std::move(title_key), std::nullopt, width, sortable, field};
}

float shown_width(const ListColumn& column) {
  return std::max(column.width + column.drag_delta.value_or(0.f), min_column_width);
}

float columns_width(std::span<const ListColumn> columns) {
  float sum = 0;
  for (const ListColumn& column : columns) sum += shown_width(column);
  return sum + min_column_width + static_cast<float>(columns.size() + 2);
}

// The core's row records; a page instantiates the templates for a row of its own.
VINTRELSHEAF_LIST_STATE_FOR(pdf_core::FileInfo)
VINTRELSHEAF_LIST_STATE_FOR(pdf_core::MixInput)
#undef VINTRELSHEAF_LIST_STATE_FOR

}  // namespace vintrelsheaf
