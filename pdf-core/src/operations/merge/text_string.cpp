/*
 * Converts between PDF text strings and UTF-8. Decoding picks the encoding from the leading bytes:
 * a UTF-16BE mark, a UTF-8 mark, or else PDFDocEncoding byte by byte. Encoding writes either plain
 * ASCII, which PDFDocEncoding reads the same way, or marked UTF-16BE, so decode_text_string can
 * read back what encode_text_string makes.
 */
#include "operations/merge/text_string.hpp"

#include <array>

#include "document/text.hpp"

namespace pdf_core {

namespace {

constexpr char32_t undefined = 0xFFFD;

// PDFDocEncoding where it differs from Latin-1: 0x18-0x1F and 0x7F-0xA0.
char32_t pdf_doc_code_point(unsigned char byte) {
  static constexpr std::array<char32_t, 8> accents{0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static constexpr std::array<char32_t, 34> upper{
      undefined, 0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,    0x2039, 0x203A, 0x2212,
      0x2030,    0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01,    0xFB02, 0x0141, 0x0152,
      0x0160,    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, undefined, 0x20AC};
  if (byte >= 0x18 && byte <= 0x1F) return accents[byte - 0x18];
  if (byte >= 0x7F && byte <= 0xA0) return upper[byte - 0x7F];
  // Latin-1 has the soft hyphen here, while PDFDocEncoding defines nothing.
  if (byte == 0xAD) return undefined;
  return byte;
}

std::string decode_utf16be(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
    // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600. The extra step of 2 then skips the low unit.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A lone surrogate comes out as U+FFFD (append_utf8 refuses surrogates).
    append_utf8(out, unit);
  }
  // An odd byte left at the end is half a unit and shows as one replacement character.
  if (bytes.size() % 2 != 0) append_utf8(out, undefined);
  return out;
}

void append_utf16be(std::string& out, char32_t cp) {
  auto unit = [&](char32_t u) {
    out += static_cast<char>((u >> 8) & 0xFF);
    out += static_cast<char>(u & 0xFF);
  };
  if (cp >= 0x10000) {
    // The reverse of the decoding: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and lower
    // ten bits 0x200 give D83D DE00.
    cp -= 0x10000;
    unit(0xD800 + (cp >> 10));
    unit(0xDC00 + (cp & 0x3FF));
  } else {
    unit(cp);
  }
}

}  // namespace

bool is_utf16be_text(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
         static_cast<unsigned char>(bytes[1]) == 0xFF;
}

std::string decode_text_string(std::string_view bytes) {
  if (is_utf16be_text(bytes)) return decode_utf16be(bytes.substr(2));
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return utf8_lossy(bytes.substr(3));
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) append_utf8(out, pdf_doc_code_point(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> string_or_name_text(const PdfDocument& document, const PdfObject* value) {
  const PdfObject* resolved = document.resolve(value);
  if (!resolved) return std::nullopt;
  if (const auto bytes = resolved->as_string()) return decode_text_string(*bytes);
  if (const auto name = resolved->as_name()) return utf8_lossy(*name);
  return std::nullopt;
}

std::string encode_text_string(std::string_view utf8) {
  bool plain = true;
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    // Tabs and line breaks fall below 0x20, so a text containing them is written as UTF-16BE too.
    if (u < 0x20 || u > 0x7E) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(utf8);
  return "\xFE\xFF" + utf16be_from_utf8(utf8);
}

std::string utf16be_from_utf8(std::string_view utf8) {
  std::string out;
  // ASCII doubles in size, and longer UTF-8 sequences need no more than two bytes per input byte.
  out.reserve(utf8.size() * 2);
  for (std::size_t pos = 0; pos < utf8.size();) append_utf16be(out, next_code_point(utf8, pos));
  return out;
}

}  // namespace pdf_core
