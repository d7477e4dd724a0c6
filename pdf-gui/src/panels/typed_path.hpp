#pragma once
// Paths that the user types into the tool pages' fields (destinations, output folders, inputs):
// every page reads them the same way, trimmed of white space at both ends, so a path pasted with a
// stray blank or line break names the file the user meant. The text as typed stays in the field.

#include <filesystem>
#include <string>
#include <string_view>

namespace vintrelsheaf {

// The typed text without the Unicode White_Space characters at either end, as a path.
std::filesystem::path typed_path(std::string_view text);

// The name a done line gives a destination: the last component of the typed path once "." and
// ".." are resolved against the folders they stand in ("/tmp/out/.." names "tmp", not ".."), or
// the trimmed text itself when nothing is left to name (the root). Reckoned from the text alone:
// the file system is not consulted.
std::string destination_name(std::string_view text);

// A picked path as the text a field shows (bytes that are not UTF-8 replaced by U+FFFD).
std::string path_text(const std::filesystem::path& path);

}  // namespace vintrelsheaf
