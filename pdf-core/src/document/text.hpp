#pragma once
// UTF-8 helpers of the core: one decoder of its sequences, forwards and backwards, and what is
// built on it.

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf_core/text.hpp"

namespace pdf_core {

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t code_point);

// Decodes the code point at `pos` and advances `pos`; invalid bytes give U+FFFD and advance by one.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// Decodes the code point that ends at `pos` (above 0) and moves `pos` back to its start; a byte
// that ends no well-formed sequence gives U+FFFD and moves back by one.
char32_t previous_code_point(std::string_view text, std::size_t& pos);

bool is_unicode_white_space(char32_t c);

}  // namespace pdf_core
