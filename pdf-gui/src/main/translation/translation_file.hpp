#pragma once
// Reader of the language files: one entry per line, `key = "text"`. Blank lines and lines whose
// first non-blank character is '#' are skipped. Inside the quotes, \n stands for a line break,
// \" for a quote and \\ for a backslash; every other character stands for itself.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vintrelsheaf {

struct TranslationEntry {
  std::string key;
  std::string text;
  bool operator==(const TranslationEntry&) const = default;
};

struct TranslationFile {
  std::vector<TranslationEntry> entries;  // in file order
  // 1-based numbers of the lines that are neither an entry nor skippable, or repeat a key; their
  // content is left out of `entries`.
  std::vector<std::size_t> bad_lines;
};

TranslationFile parse_translation_file(std::string_view text);

}  // namespace vintrelsheaf
