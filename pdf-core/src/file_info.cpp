/*
 * Formats a page count as decimal text, whatever the lock state, and copies file rows.
 */
#include "pdf_core/file_info.hpp"

namespace pdf_core {

std::string page_count_text(std::uint32_t pages, LockState) { return std::to_string(pages); }

std::vector<FileInfo> clone_file_infos(const std::vector<FileInfo>& rows) { return rows; }

}  // namespace pdf_core
