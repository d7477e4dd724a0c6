#pragma once
// Passwords of encrypted inputs: trying one against a file, keeping the accepted ones, and the
// checks that the panels run before they start anything. Passwords live only in memory: nothing
// here writes them to a file, a log or the standard error stream.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

#include "pdf_core/file_info.hpp"
#include "pdf_core/paths.hpp"

namespace vintrelsheaf {

// Nothing when `password` opens the file (any password opens an unencrypted one); otherwise the
// refusal the password prompt shows: the translated "password.incorrect" or
// "password.unsupported_encryption" in the language current now, or the core's own text of why
// the file could not be read. Reads the document information only, never the whole document.
std::optional<std::string> try_password(const std::filesystem::path& path, const std::string& password);

// Keeps `password` for the file under its canonical path, replacing a password kept before.
void store_password(pdf_core::PasswordMap& passwords, const std::filesystem::path& path, std::string password);

// A Locked row whose path has no password in the map.
bool is_locked_without_password(const pdf_core::FileInfo& row, const pdf_core::PasswordMap& passwords);

// True at the first Locked row without a stored password. `file` gives a row's FileInfo, for
// tables whose rows hold one (a Mix row: &MixInput::file).
template <std::ranges::input_range Rows, class File = std::identity>
bool any_locked_without_password(const Rows& rows, const pdf_core::PasswordMap& passwords, File file = {}) {
  return std::ranges::any_of(
      rows, [&](const auto& row) { return is_locked_without_password(std::invoke(file, row), passwords); });
}

// Whether anything is left of `text` once every Unicode White_Space character is trimmed from
// both ends.
bool is_non_blank(std::string_view text);

}  // namespace vintrelsheaf
