/*
 * Converts UTF-8 text and numbers into the bytes of PDF content streams, and measures text as it
 * will be drawn. Drawing and measuring share one mapping from code point to WinAnsi byte, so a
 * width counts the very bytes that are shown, "?" substitutes included. The append functions
 * extend a string the caller owns, which can then be wrapped as a stream. The font dictionary
 * names the encoding that the mapping assumes, so the two must change together.
 */
#include "operations/merge/generated_text.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "document/text.hpp"

namespace pdf_core {

namespace {

// WinAnsiEncoding's bytes 0x80-0x9F; zero where the encoding has no character.
constexpr std::array<char16_t, 32> winansi_upper{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char winansi_byte(char32_t cp) {
  if (cp >= 0x20 && cp <= 0x7E) return static_cast<char>(cp);
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<char>(cp);
  for (std::size_t i = 0; i < winansi_upper.size(); ++i) {
    // The zero test keeps U+0000 from matching an empty slot and coming out as 0x81. U+2014 sits
    // at index 23 and so becomes 0x97.
    if (winansi_upper[i] != 0 && winansi_upper[i] == cp) return static_cast<char>(0x80 + i);
  }
  // U+007F to U+009F end here too, since the table's entries are either zero or above U+00FF.
  return '?';
}

// The widths of WinAnsiEncoding's bytes 0x20-0xFF in Helvetica (its font program's metrics,
// which every reader has for the standard fonts); zero where the encoding has no character.
constexpr std::array<std::uint16_t, 224> helvetica_widths{
    278,  278, 355, 556, 556, 889,  667,  191,  333, 333,  389, 584, 278,  333, 278, 278,  // 0x20
    556,  556, 556, 556, 556, 556,  556,  556,  556, 556,  278, 278, 584,  584, 584, 556,  // 0x30
    1015, 667, 667, 722, 722, 667,  611,  778,  722, 278,  500, 667, 556,  833, 722, 778,  // 0x40
    667,  778, 722, 667, 611, 722,  667,  944,  667, 667,  611, 278, 278,  278, 469, 556,  // 0x50
    333,  556, 556, 500, 556, 556,  278,  556,  556, 222,  222, 500, 222,  833, 556, 556,  // 0x60
    556,  556, 333, 500, 278, 556,  500,  722,  500, 500,  500, 334, 260,  334, 584, 0,    // 0x70
    556,  0,   222, 556, 333, 1000, 556,  556,  333, 1000, 667, 333, 1000, 0,   611, 0,    // 0x80
    0,    222, 222, 333, 333, 350,  556,  1000, 333, 1000, 500, 333, 944,  0,   500, 667,  // 0x90
    278,  333, 556, 556, 556, 556,  260,  556,  333, 737,  370, 556, 584,  333, 737, 333,  // 0xA0
    400,  584, 333, 333, 333, 556,  537,  278,  333, 333,  365, 556, 834,  834, 834, 611,  // 0xB0
    667,  667, 667, 667, 667, 667,  1000, 722,  667, 667,  667, 667, 278,  278, 278, 278,  // 0xC0
    722,  722, 778, 778, 778, 778,  778,  584,  778, 722,  722, 722, 722,  667, 667, 611,  // 0xD0
    556,  556, 556, 556, 556, 556,  889,  500,  556, 556,  556, 556, 278,  278, 278, 278,  // 0xE0
    556,  556, 556, 556, 556, 556,  556,  584,  611, 556,  556, 556, 556,  500, 556, 500,  // 0xF0
};

}  // namespace

// Adds up single widths without kerning: "Hi" gives 722 + 222 = 944, which is 11.328 points at
// size 12.
std::uint32_t helvetica_width(std::string_view utf8) {
  std::uint32_t width = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Where char is signed, a byte such as 0x80 would be negative without the cast and add no
    // width.
    const auto byte = static_cast<unsigned char>(winansi_byte(next_code_point(utf8, pos)));
    if (byte >= 0x20) width += helvetica_widths[byte - 0x20];
  }
  return width;
}

std::string winansi_from_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out += winansi_byte(next_code_point(text, pos));
  return out;
}

void append_literal_string(std::string& out, std::string_view bytes) {
  out += '(';
  for (char c : bytes) {
    // An unbalanced parenthesis would otherwise shift where the string ends; "a(b" is written as
    // "(a\(b)".
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ')';
}

void append_number(std::string& out, double value) {
  // to_chars would spell these "inf" or "nan", which content streams cannot hold as numbers.
  if (!std::isfinite(value)) value = 0;
  const double rounded = std::round(value * 1e6) / 1e6;
  char buffer[64];
  // Six fixed decimals guarantee a point, where the stripping of zeros stops: 100.000000 becomes
  // "100." and then "100", not "1".
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 6).ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  // A tiny negative such as -0.0000001 rounds to negative zero and arrives here as "-0".
  if (text == "-0") text = "0";
  out += text;
}

// The caller must already be inside a text object with the font selected.
void append_show_text(std::string& out, std::string_view utf8) {
  append_literal_string(out, winansi_from_utf8(utf8));
  out += " Tj\n";
}

// Without Encoding, readers would fall back on the font's built-in encoding, where many bytes
// above 0x7E mean other characters.
PdfDictionary helvetica_font() {
  return PdfDictionary{{"Type", PdfObject::name("Font")},
                       {"Subtype", PdfObject::name("Type1")},
                       {"BaseFont", PdfObject::name("Helvetica")},
                       {"Encoding", PdfObject::name("WinAnsiEncoding")}};
}

PdfStream content_stream(std::string bytes) {
  PdfStream stream;
  stream.set_data(std::move(bytes));
  return stream;
}

}  // namespace pdf_core
