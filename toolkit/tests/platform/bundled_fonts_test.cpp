// The bundled fonts, seen through Qt: the families are registered and cover the characters the
// program shows.
#include "platform/bundled_fonts.hpp"
#include "platform/qt_engine.hpp"
#include "toolkit/headless.hpp"

#include <QRawFont>

#include <gtest/gtest.h>

namespace toolkit::platform {
namespace {

TEST(BundledFonts, RegisteredAndCoverTheProgramsCharacters) {
  static HeadlessPlatform headless;  // starts Qt's application and registers the fonts
  const QStringList& families = bundled_families();
  ASSERT_GE(families.size(), 2);
  EXPECT_EQ(families[0], "Noto Sans");
  // The embedded files themselves, not whatever the system would substitute.
  auto raw = [](std::span<const unsigned char> data) {
    return QRawFont(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())), 16);
  };
  const QRawFont regular = raw(noto_sans_regular());
  const QRawFont bold = raw(noto_sans_bold());
  const QRawFont symbols = raw(noto_sans_symbols2());
  ASSERT_TRUE(regular.isValid() && bold.isValid() && symbols.isValid());
  EXPECT_EQ(bold.weight(), QFont::Bold);
  for (char32_t c : {U'A', U'…', U'—', U'é', U'ñ', U'ó', U'Ü'}) {
    EXPECT_TRUE(regular.supportsCharacter(c)) << std::uint32_t(c);
    EXPECT_TRUE(bold.supportsCharacter(c)) << std::uint32_t(c);
  }
  // Noto Sans lacks the sort arrows; the fallback family has them.
  for (char32_t c : {U'▲', U'▼'}) {
    EXPECT_FALSE(regular.supportsCharacter(c)) << std::uint32_t(c);
    EXPECT_TRUE(symbols.supportsCharacter(c)) << std::uint32_t(c);
  }
}

TEST(BundledFonts, Utf16IndexesMapToBytesAndBack) {
  const std::string text = "aé€😀b";  // 1, 2, 3 and 4 bytes; the emoji is two UTF-16 units
  struct Case {
    std::size_t byte;
    int utf16;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{6, 3}, Case{10, 5}, Case{11, 6}}) {
    EXPECT_EQ(utf16_index(text, c.byte), c.utf16) << c.byte;
    EXPECT_EQ(byte_index(text, c.utf16), c.byte) << c.utf16;
  }
  EXPECT_EQ(to_qt("a\nb").at(1), QChar::LineSeparator);
}

}  // namespace
}  // namespace toolkit::platform
