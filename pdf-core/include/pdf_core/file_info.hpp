#pragma once
// One inspected input file: a row of the front end's file tables and the input element of the
// operations.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pdf_core {

enum class LockState : std::uint8_t { Unencrypted, Locked, Unlocked };

struct FileInfo {
  std::filesystem::path path;  // canonical; the key of its password
  std::string name;            // file name as UTF-8, or the whole path as display text
  std::string page_ranges;     // the user's page-range text; empty means all pages
  std::string modified;        // modification time as display text; empty when unknown
  std::uint64_t size = 0;
  std::uint64_t modified_secs = 0;  // seconds since 1970; 0 when unknown or earlier
  std::uint32_t pages = 0;
  std::uint32_t selected_pages = 0;
  LockState lock = LockState::Unencrypted;
  bool operator==(const FileInfo&) const = default;
};

// A Mix row: pages taken per turn, and whether the file's pages are taken last to first.
struct MixInput {
  FileInfo file;
  std::uint32_t pace = 1;
  bool reverse = false;
  bool operator==(const MixInput&) const = default;
};

// The page-count cell of the file tables.
std::string page_count_text(std::uint32_t pages, LockState lock);

std::vector<FileInfo> clone_file_infos(const std::vector<FileInfo>& rows);

}  // namespace pdf_core
