#pragma once
// Text that the merge draws itself (tables of contents, blank pages, page footers): the standard
// Helvetica font with WinAnsiEncoding, the bytes of a text in that encoding, and the pieces of
// content-stream syntax the drawings are written with.

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf_core/model.hpp"

namespace pdf_core {

// UTF-8 text as WinAnsiEncoding bytes; characters the encoding lacks (and control characters)
// become "?".
std::string winansi_from_utf8(std::string_view text);

// How far UTF-8 text runs as `append_show_text` draws it in `helvetica_font`, in thousandths of
// the font size: the standard Helvetica widths of its WinAnsiEncoding bytes.
std::uint32_t helvetica_width(std::string_view utf8);

// Appends the bytes as a literal string, "(", ")" and "\" escaped.
void append_literal_string(std::string& out, std::string_view bytes);

// Appends a number in content-stream syntax: no exponent, at most six decimals.
void append_number(std::string& out, double value);

// The operators that show UTF-8 text at the current text position: "(…) Tj".
void append_show_text(std::string& out, std::string_view utf8);

// {Type /Font, Subtype /Type1, BaseFont /Helvetica, Encoding /WinAnsiEncoding}
PdfDictionary helvetica_font();

// A stream holding the bytes, with its Length.
PdfStream content_stream(std::string bytes);

}  // namespace pdf_core
