#pragma once
// Paths that the user types into the tool pages' fields (destinations, output folders, inputs).
// Whether a field counts as empty is always judged on its text trimmed of white space at both
// ends; what a run is handed depends on the page: Merge's and Mix's destinations, Rotate's output
// folder and Split's input and output folder go on exactly as typed (`path_as_typed`), blanks and
// all, while Extract, Insert and Optimize hand on their fields trimmed (`trimmed_path`). The text as
// typed stays in the field either way.

#include <filesystem>
#include <string>
#include <string_view>

namespace vintrelsheaf {

// The typed text without the Unicode White_Space characters at either end, as a path.
std::filesystem::path trimmed_path(std::string_view text);

// The typed text exactly as it stands, as a path.
std::filesystem::path path_as_typed(std::string_view text);

// The name a done line gives a destination handed on as typed: the last component of that path
// once "." and ".." are resolved against the folders they stand in ("/tmp/out/.." names "tmp",
// not ".."), blanks kept, or the text itself when nothing is left to name (the root). Reckoned
// from the text alone: the file system is not consulted.
std::string destination_name(std::string_view text);

// A picked path as the text a field shows (bytes that are not UTF-8 replaced by U+FFFD).
std::string path_text(const std::filesystem::path& path);

}  // namespace vintrelsheaf
