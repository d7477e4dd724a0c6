#pragma once
// The language files of pdf-gui/translations, built into the program at compile time.

#include <span>
#include <string_view>

namespace vintrelsheaf {

struct TranslationSource {
  std::string_view locale;  // "en", "es"
  std::string_view text;    // the file's bytes, UTF-8
};

// One source per language file, in a fixed order; the views live as long as the process.
std::span<const TranslationSource> translation_sources();

}  // namespace vintrelsheaf
