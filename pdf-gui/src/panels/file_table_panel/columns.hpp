#pragma once
// The column sets of the five file tables: each page's columns, their titles, the fields they show
// and which of them sort.

#include <cstdint>
#include <span>
#include <vector>

#include "widgets/list_view/state.hpp"

namespace vintrelsheaf {

// The five file tables, whose column sets differ.
enum class FileTable : std::uint8_t { Mix, Merge, Rotate, Extract, Optimize };

// The column set of a table with the given widths (one per column, in order; a missing width
// gives the least width). Position 1 is always the lock column.
std::vector<ListColumn> file_table_columns(FileTable table, std::span<const float> widths);

}  // namespace vintrelsheaf
