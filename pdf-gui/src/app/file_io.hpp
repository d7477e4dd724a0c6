#pragma once
// Whole-file reads and crash-safe whole-file writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vintrelsheaf {

// The bytes of the regular file at `path`; nothing when it is missing, not a regular file or
// cannot be read to its end.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Makes `path` hold exactly `contents`: writes a uniquely named sibling created exclusively,
// flushes it to disk, renames it over `path` and flushes the directory, so the file is at every
// moment, power losses included, either the old one or the new one. A symbolic link at `path` is followed, and an
// existing file keeps its permissions. False on any failure; the temporary file is removed and `path` left untouched.
bool replace_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace vintrelsheaf
