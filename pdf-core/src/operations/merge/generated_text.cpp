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
    if (winansi_upper[i] != 0 && winansi_upper[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string winansi_from_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out += winansi_byte(next_code_point(text, pos));
  return out;
}

void append_literal_string(std::string& out, std::string_view bytes) {
  out += '(';
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ')';
}

void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  const double rounded = std::round(value * 1e6) / 1e6;
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 6).ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  if (text == "-0") text = "0";
  out += text;
}

void append_show_text(std::string& out, std::string_view utf8) {
  append_literal_string(out, winansi_from_utf8(utf8));
  out += " Tj\n";
}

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
