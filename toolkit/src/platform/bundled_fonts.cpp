/*
 * Hands out the bytes of the bundled fonts, looking each one up by file name among the embedded
 * files, so these names must match those the build embeds.
 */
#include "platform/bundled_fonts.hpp"

#include "toolkit/embedded_file.hpp"

namespace toolkit::platform {

// The font files as toolkit_embed_files builds them in (CMakeLists.txt).
std::span<const EmbeddedFile> bundled_font_files();

std::span<const unsigned char> noto_sans_regular() {
  return find_embedded_file(bundled_font_files(), "NotoSans-Regular.ttf");
}
std::span<const unsigned char> noto_sans_bold() {
  return find_embedded_file(bundled_font_files(), "NotoSans-Bold.ttf");
}
std::span<const unsigned char> noto_sans_symbols2() {
  return find_embedded_file(bundled_font_files(), "NotoSansSymbols2-Regular.ttf");
}

}  // namespace toolkit::platform
