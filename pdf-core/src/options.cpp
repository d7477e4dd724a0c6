/*
 * Maps a PDF version value to its text through a table; an index past the end gives "1.5".
 */
#include "pdf_core/options.hpp"

#include <array>

namespace pdf_core {

std::string_view version_text(PdfVersion version) {
  static constexpr std::array<std::string_view, 6> texts{"1.3", "1.4", "1.5", "1.6", "1.7", "2.0"};
  const auto index = static_cast<std::size_t>(version);
  return index < texts.size() ? texts[index] : texts[2];
}

}  // namespace pdf_core
