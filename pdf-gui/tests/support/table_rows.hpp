// Rows for file-table tests: files with the fields the tables show and sort by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/file_table_panel/columns.hpp"
#include "pdf_core/file_info.hpp"
#include "widgets/list_view/state.hpp"

namespace vintrelsheaf::testing {

inline pdf_core::FileInfo file_row(std::string name, std::uint64_t size = 1000, std::uint32_t pages = 10,
                                   std::uint64_t modified_secs = 0,
                                   pdf_core::LockState lock = pdf_core::LockState::Unencrypted) {
  pdf_core::FileInfo file;
  file.path = "/pdfs/" + name;
  file.name = std::move(name);
  file.size = size;
  file.pages = pages;
  file.selected_pages = pages;
  file.modified_secs = modified_secs;
  file.modified = modified_secs == 0 ? "" : "March 5, 2024, 3:07:09 PM";
  file.lock = lock;
  return file;
}

// The Merge table's columns at their default widths, with the given rows.
inline ListState<pdf_core::FileInfo> merge_list(std::vector<pdf_core::FileInfo> rows = {}) {
  static constexpr float widths[] = {36, 32, 192, 72, 56, 160, 125, 128};
  ListState<pdf_core::FileInfo> list;
  list.columns = file_table_columns(FileTable::Merge, widths);
  list.rows = std::move(rows);
  return list;
}

// Where a Merge table at its default widths draws its parts, for a frame whose top-left corner is
// at (left, top): 1-px separators, 48-px floors for the index and lock columns, 29-px lines.
struct MergeGeometry {
  float left = 0;
  float top = 0;

  // The left edge of column c's cell.
  float column_x(int c) const {
    static constexpr float shown[] = {48, 48, 192, 72, 56, 160, 125, 128};
    float x = left + 1;
    for (int i = 0; i < c; ++i) x += shown[i] + 1;
    return x;
  }
  float header_y() const { return top + 1; }
  float body_y() const { return header_y() + 29 + 1; }
  // The vertical middle of body line `row`.
  float line_y(int row) const { return body_y() + 29 * static_cast<float>(row) + 14.5f; }
};

// The file names of the rows, in display order.
template <class R>
std::vector<std::string> names(const ListState<R>& list) {
  std::vector<std::string> out;
  for (const R& row : list.rows) out.push_back(row_file(row).name);
  return out;
}

}  // namespace vintrelsheaf::testing
