#pragma once
// An Optimize table row and what the file table reads of it: its file record, the texts of its
// cells and the keys it sorts by, as widgets/list_view/rows.hpp gives them for the core's rows.
// The table's state and view are instantiated for it beside (row.cpp).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "panels/file_table_panel/rows.hpp"
#include "pdf_core/file_info.hpp"
#include "widgets/list_view/rows.hpp"

namespace vintrelsheaf {

// An Optimize row: the size of the optimized output once the run has written it, and the input.
struct OptimizeRow {
  std::optional<std::uint64_t> optimized_size;
  pdf_core::FileInfo info;
  bool operator==(const OptimizeRow&) const = default;
};

inline const pdf_core::FileInfo& row_file(const OptimizeRow& row) { return row.info; }
inline pdf_core::FileInfo& row_file(OptimizeRow& row) { return row.info; }

// The row's reduction: its input's size against its optimized size (widgets/progress.hpp).
std::optional<double> reduction_percent(const OptimizeRow& row);

// An Optimize row has no edit cell and no check cell.
std::string edit_text(const OptimizeRow& row);
bool check_value(const OptimizeRow& row);

// The optimized size and the reduction, a dash while unknown; the other fields as the file's.
std::string cell_text(const OptimizeRow& row, std::size_t position, ColumnField field);

// The optimized size and the reduction sort as 0 while unknown; the other fields as the file's.
std::partial_ordering compare_rows(const OptimizeRow& a, const OptimizeRow& b, ColumnField field);

// A loaded file, and a file re-read after its password, as a row of the table: without an
// optimized size (panels/file_table_panel/rows.hpp).
inline OptimizeRow reloaded_row(const OptimizeRow&, const pdf_core::FileInfo& fresh) {
  return OptimizeRow{std::nullopt, fresh};
}

namespace file_table_panel {
template <>
inline OptimizeRow loaded_row<OptimizeRow>(pdf_core::FileInfo file) {
  return OptimizeRow{std::nullopt, std::move(file)};
}
}  // namespace file_table_panel

}  // namespace vintrelsheaf
