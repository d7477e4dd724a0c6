/*
 * Describes the columns of each file table and turns the description into list columns.
 * column_specs picks the set of a table from shared constants and a few columns written in place,
 * and file_table_columns pairs each one with the width at the same position. Titles are handed on
 * as keys and are not translated here.
 */
#include "panels/file_table_panel/columns.hpp"

#include <string>
#include <string_view>

namespace vintrelsheaf {
namespace {

// A column of a table's column set: its title key (empty for the lock), field and whether it sorts.
struct ColumnSpec {
  std::string_view title_key;
  ColumnField field;
  bool sortable;
};

constexpr ColumnSpec index_column{"table.hash", ColumnField::Index, false};
constexpr ColumnSpec lock_column{"", ColumnField::Lock, false};
constexpr ColumnSpec name_column{"table.name", ColumnField::Name, true};
constexpr ColumnSpec size_column{"table.size", ColumnField::Size, true};
constexpr ColumnSpec pages_column{"table.pages", ColumnField::Pages, true};
constexpr ColumnSpec ranges_column{"table.page_ranges", ColumnField::PageRanges, false};
constexpr ColumnSpec selected_column{"table.selected_pages", ColumnField::SelectedPages, true};
constexpr ColumnSpec modified_column{"table.modified", ColumnField::Modified, true};

// Widths are matched by position alone, so a column added, removed or moved here needs the same
// change in the widths given for that table. Each set keeps the lock column at position 1.
std::vector<ColumnSpec> column_specs(FileTable table) {
  switch (table) {
    case FileTable::Mix:
      return {index_column,
              lock_column,
              name_column,
              size_column,
              pages_column,
              ranges_column,
              selected_column,
              {"table.pace", ColumnField::Pace, false},
              {"table.reverse", ColumnField::Reverse, false},
              modified_column};
    case FileTable::Merge:
      return {index_column, lock_column,   name_column,     size_column,
              pages_column, ranges_column, selected_column, modified_column};
    case FileTable::Rotate:
      return {index_column, lock_column, name_column, size_column, pages_column, ranges_column, modified_column};
    case FileTable::Extract:
      return {index_column, lock_column, name_column, size_column, pages_column, modified_column};
    case FileTable::Optimize:
      // Size has its own title in this table, to tell it from the optimized size, so the shared
      // size_column is not used.
      return {index_column,
              lock_column,
              name_column,
              {"table.original_size", ColumnField::Size, true},
              {"table.optimized_size", ColumnField::OptimizedSize, true},
              {"table.reduction", ColumnField::Reduction, true},
              pages_column,
              modified_column};
  }
  // The switch covers all five tables, so only a value outside the enumerators gets here, and it
  // yields a table without columns.
  return {};
}

}  // namespace

std::vector<ListColumn> file_table_columns(FileTable table, std::span<const float> widths) {
  std::vector<ListColumn> columns;
  const std::vector<ColumnSpec> specs = column_specs(table);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const ColumnSpec& spec = specs[i];
    // Extract has six columns: with only four widths given, positions 4 and 5 get
    // min_column_width, while a seventh width would be ignored.
    const float width = i < widths.size() ? widths[i] : min_column_width;
    columns.push_back(list_column(std::string(spec.title_key), spec.sortable, width, spec.field));
  }
  return columns;
}

}  // namespace vintrelsheaf
