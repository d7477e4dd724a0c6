#pragma once
// How the inspected files of the background loads become the rows of each file table: a new row
// from a loaded file, and a row re-read after its password replacing the row it stood for. A page
// whose row is its own gives both for it beside the row (panels/optimize/row.hpp).

#include <utility>
#include <vector>

#include "pdf_core/file_info.hpp"
#include "widgets/list_view/rows.hpp"

namespace vintrelsheaf::file_table_panel {

// A freshly loaded file as a row: Mix rows start with pace 1 and in their own order.
template <class Row>
Row loaded_row(pdf_core::FileInfo file);

template <>
inline pdf_core::FileInfo loaded_row<pdf_core::FileInfo>(pdf_core::FileInfo file) {
  return file;
}
template <>
inline pdf_core::MixInput loaded_row<pdf_core::MixInput>(pdf_core::FileInfo file) {
  return pdf_core::MixInput{std::move(file), 1, false};
}

template <class Row>
std::vector<Row> loaded_rows(std::vector<pdf_core::FileInfo> files) {
  std::vector<Row> rows;
  rows.reserve(files.size());
  for (auto& file : files) rows.push_back(loaded_row<Row>(std::move(file)));
  return rows;
}

// The row that replaces `old` once its file was re-read with its password: every field of the file
// comes from the new reading (its page ranges start empty again); a Mix row keeps its pace and
// direction.
inline pdf_core::FileInfo reloaded_row(const pdf_core::FileInfo&, const pdf_core::FileInfo& fresh) { return fresh; }
inline pdf_core::MixInput reloaded_row(const pdf_core::MixInput& old, const pdf_core::FileInfo& fresh) {
  return pdf_core::MixInput{fresh, old.pace, old.reverse};
}

}  // namespace vintrelsheaf::file_table_panel
