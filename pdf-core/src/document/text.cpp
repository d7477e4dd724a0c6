/*
 * Converts between UTF-8 and code points. `sequence_length` alone decides what is well formed, and
 * the forward and backward readers and the validity check all rest on it, so they agree on which
 * bytes are broken. `utf8_lossy` joins the forward reader to `append_utf8`.
 */
#include "document/text.hpp"

namespace pdf_core {

namespace {

// Length of the well-formed sequence at `pos`, or 0 when the bytes there are not one.
std::size_t sequence_length(std::string_view s, std::size_t pos, char32_t& out) {
  // `pos` must lie inside the text. `out` is set only on success.
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // C0 and C1 could only start overlong forms of ASCII, and F5 and above would pass U+10FFFF, so
  // neither is a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` rejects overlong forms: E0 80 80 has three bytes but decodes to 0.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return len;
}

}  // namespace

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  char32_t cp = 0;
  const std::size_t len = sequence_length(text, pos, cp);
  if (len == 0) {
    // Moving one byte, not the claimed length, keeps what follows: E2 82 41 gives U+FFFD twice,
    // then "A".
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

char32_t previous_code_point(std::string_view text, std::size_t& pos) {
  // A sequence is at most four bytes long and starts with the one byte of them that is no
  // continuation byte.
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  char32_t cp = 0;
  // The sequence must end exactly at `pos`. For 41 80 the search stops at 41, whose length 1 is
  // not 2, so the stray 80 gives U+FFFD alone.
  if (sequence_length(text, start, cp) == pos - start) {
    pos = start;
    return cp;
  }
  --pos;
  return 0xFFFD;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t cp = 0;
    const std::size_t len = sequence_length(bytes, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so they become EF BF BD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  // A bad byte grows to three, so the string may still outgrow this reservation.
  out.reserve(bytes.size() + 8);
  for (std::size_t pos = 0; pos < bytes.size();) append_utf8(out, next_code_point(bytes, pos));
  return out;
}

bool is_unicode_white_space(char32_t c) {
  // The White_Space property of Unicode.
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    // The range ends before U+200B, the zero width space, which lacks the property.
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace pdf_core
