#pragma once
// The rows of the file tables and what a table reads of each: the file record, the texts of its
// cells, the Mix pace and reverse cells, and the keys it sorts by. Every column names the field
// it shows, so the tables that share a row type (Merge, Rotate, Extract) differ only in their
// column sets. The rows here are the core's records; a page whose row is its own (Optimize) gives
// the same functions for it beside the row.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf_core/file_info.hpp"

namespace vintrelsheaf {

// What a column shows of each row. The fields that have a sort key (name, sizes, page counts,
// modification time, reduction) are the ones a sortable column sorts by.
enum class ColumnField : std::uint8_t {
  Index,          // the row's position + 1
  Lock,           // the padlock
  Name,           // file name; sorts byte by byte
  Size,           // input size in bytes
  Pages,          // page count
  PageRanges,     // the editable page-range text
  SelectedPages,  // pages the page-range text selects
  Modified,       // modification time; sorts by its seconds
  OptimizedSize,  // Optimize: output size, 0 while unknown when sorting; a dash for other rows
  Reduction,      // Optimize: reduction percentage, 0 while unknown when sorting; a dash for other rows
  Pace,           // Mix: pages per turn, the edit cell
  Reverse,        // Mix: reversed order, the check cell
};

// The file record of a row.
inline const pdf_core::FileInfo& row_file(const pdf_core::FileInfo& row) { return row; }
inline pdf_core::FileInfo& row_file(pdf_core::FileInfo& row) { return row; }
inline const pdf_core::FileInfo& row_file(const pdf_core::MixInput& row) { return row.file; }
inline pdf_core::FileInfo& row_file(pdf_core::MixInput& row) { return row.file; }

// The text of the row's edit cell (the Mix pace in decimal) and the value of its check cell (the
// Mix reverse flag); rows of the other tables have neither.
std::string edit_text(const pdf_core::FileInfo& row);
std::string edit_text(const pdf_core::MixInput& row);
bool check_value(const pdf_core::FileInfo& row);
bool check_value(const pdf_core::MixInput& row);

// The text a text cell of `field` shows for the row standing at `position` (translated where the
// text is a window text). Lock, page-range, pace and reverse cells show widgets instead; their
// text is the value those widgets hold, or empty.
std::string cell_text(const pdf_core::FileInfo& row, std::size_t position, ColumnField field);
std::string cell_text(const pdf_core::MixInput& row, std::size_t position, ColumnField field);

// The order of two rows by the field's key; equal for fields without one.
std::partial_ordering compare_rows(const pdf_core::FileInfo& a, const pdf_core::FileInfo& b, ColumnField field);
std::partial_ordering compare_rows(const pdf_core::MixInput& a, const pdf_core::MixInput& b, ColumnField field);

}  // namespace vintrelsheaf
