/*
 * Supplies the file table with the texts and sort order of an Optimize row. The optimized size and
 * the reduction are answered here, and every other column goes to the overload for the row's
 * FileInfo, so those columns behave as they do for a plain file.
 */
#include "panels/optimize/row.hpp"

#include "app/base/format.hpp"
#include "main/translation/translations.hpp"
#include "widgets/list_view/state_impl.hpp"
#include "widgets/list_view/view_impl.hpp"
#include "widgets/progress.hpp"

namespace vintrelsheaf {

std::optional<double> reduction_percent(const OptimizeRow& row) {
  // Picks the overload that takes two sizes, not this function again; the empty result of a row
  // without a reduction is what the callers below test for.
  return reduction_percent(row.info.size, row.optimized_size);
}

std::string edit_text(const OptimizeRow&) { return {}; }
bool check_value(const OptimizeRow&) { return false; }

std::string cell_text(const OptimizeRow& row, std::size_t position, ColumnField field) {
  switch (field) {
    case ColumnField::OptimizedSize:
      return row.optimized_size ? format_file_size(*row.optimized_size) : tr("table.dash");
    case ColumnField::Reduction: {
      const std::optional<double> reduction = reduction_percent(row);
      if (!reduction) return tr("table.dash");
      return tr("format.reduction_pct", {{"pct", format_fixed(*reduction, 1)}});
    }
    default: return cell_text(row.info, position, field);
  }
}

std::partial_ordering compare_rows(const OptimizeRow& a, const OptimizeRow& b, ColumnField field) {
  switch (field) {
    case ColumnField::OptimizedSize: return a.optimized_size.value_or(0) <=> b.optimized_size.value_or(0);
    // The reduction is a double, which is why the whole comparison returns a partial ordering.
    case ColumnField::Reduction: return reduction_percent(a).value_or(0.0) <=> reduction_percent(b).value_or(0.0);
    default: return compare_rows(a.info, b.info, field);
  }
}

VINTRELSHEAF_LIST_STATE_FOR(OptimizeRow)
VINTRELSHEAF_LIST_VIEW_FOR(OptimizeRow)

}  // namespace vintrelsheaf
