#include "main/translation/translation_sources.hpp"

#include <vector>

#include "toolkit/embedded_file.hpp"

namespace vintrelsheaf {

// The language files as the build puts them in (pdf-gui/CMakeLists.txt), each named by its locale.
std::span<const toolkit::EmbeddedFile> embedded_translation_files();

std::span<const TranslationSource> translation_sources() {
  static const std::vector<TranslationSource> sources = [] {
    std::vector<TranslationSource> all;
    for (const toolkit::EmbeddedFile& file : embedded_translation_files()) {
      all.push_back({file.name, {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()}});
    }
    return all;
  }();
  return sources;
}

}  // namespace vintrelsheaf
