/*
 * Produces cell texts and sort order for both core row types through one path: the public
 * overloads reduce a row to RowFacts, and text_of or order_of then switches on the column's field.
 * A plain file record gets no pace and counts as not reversed, which lets it share the switches
 * with Mix rows.
 */
#include "widgets/list_view/rows.hpp"

#include <optional>

#include "app/base/format.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

using pdf_core::FileInfo;
using pdf_core::MixInput;

// What the cells and keys of any row type are made of.
struct RowFacts {
  // Refers into the caller's row, so the facts must not outlive it; here they last for one call.
  const FileInfo& file;
  std::optional<std::uint32_t> pace;
  bool reverse = false;
};

RowFacts facts(const FileInfo& row) { return {row, std::nullopt}; }
RowFacts facts(const MixInput& row) { return {row.file, row.pace, row.reverse}; }

std::string text_of(const RowFacts& row, std::size_t position, ColumnField field) {
  const FileInfo& file = row.file;
  switch (field) {
    case ColumnField::Index: return std::to_string(position + 1);
    case ColumnField::Name: return file.name;
    case ColumnField::Size: return format_file_size(file.size);
    case ColumnField::Pages: return pdf_core::page_count_text(file.pages, file.lock);
    case ColumnField::PageRanges: return file.page_ranges;
    case ColumnField::SelectedPages: return pdf_core::page_count_text(file.selected_pages, file.lock);
    case ColumnField::Modified: return file.modified;
    // Only Optimize rows know these; its own cell_text shows them.
    case ColumnField::OptimizedSize:
    case ColumnField::Reduction: return tr("table.dash");
    // Empty for a plain file record, whose facts carry no pace.
    case ColumnField::Pace: return row.pace ? std::to_string(*row.pace) : std::string();
    case ColumnField::Lock:
    case ColumnField::Reverse: break;
  }
  return {};
}

// Compares the stored values, not the texts shown: sizes 900 and 10000 order as numbers, and times
// by their seconds.
std::partial_ordering order_of(const RowFacts& a, const RowFacts& b, ColumnField field) {
  switch (field) {
    // std::string compares its bytes as unsigned values: UTF-8 in code point order.
    case ColumnField::Name: return a.file.name.compare(b.file.name) <=> 0;
    case ColumnField::Size: return a.file.size <=> b.file.size;
    case ColumnField::Pages: return a.file.pages <=> b.file.pages;
    case ColumnField::SelectedPages: return a.file.selected_pages <=> b.file.selected_pages;
    case ColumnField::Modified: return a.file.modified_secs <=> b.file.modified_secs;
    // Calling each pair equivalent makes the stable sort leave the rows as they stand.
    default: return std::partial_ordering::equivalent;
  }
}

}  // namespace

std::string edit_text(const FileInfo&) { return {}; }
// Gives the same decimal text as the Pace case of text_of; the two must agree.
std::string edit_text(const MixInput& row) { return std::to_string(row.pace); }
bool check_value(const FileInfo&) { return false; }
bool check_value(const MixInput& row) { return row.reverse; }

std::string cell_text(const FileInfo& row, std::size_t position, ColumnField field) {
  return text_of(facts(row), position, field);
}
std::string cell_text(const MixInput& row, std::size_t position, ColumnField field) {
  return text_of(facts(row), position, field);
}

std::partial_ordering compare_rows(const FileInfo& a, const FileInfo& b, ColumnField field) {
  return order_of(facts(a), facts(b), field);
}
std::partial_ordering compare_rows(const MixInput& a, const MixInput& b, ColumnField field) {
  return order_of(facts(a), facts(b), field);
}

}  // namespace vintrelsheaf
