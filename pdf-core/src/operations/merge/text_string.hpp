#pragma once
// PDF text strings (outline titles, document titles, field names): bytes in PDFDocEncoding, or
// UTF-16BE (or UTF-8) behind a byte-order mark.

#include <optional>
#include <string>
#include <string_view>

#include "pdf_core/model.hpp"

namespace pdf_core {

// The text of a PDF text string as UTF-8; bytes PDFDocEncoding leaves undefined become U+FFFD.
std::string decode_text_string(std::string_view bytes);

// UTF-8 text as a PDF text string: the bytes unchanged when they are plain printable ASCII, else
// UTF-16BE with its byte-order mark.
std::string encode_text_string(std::string_view utf8);

// UTF-8 text as UTF-16BE code units, without a byte-order mark.
std::string utf16be_from_utf8(std::string_view utf8);

// True when the bytes start with the UTF-16BE byte-order mark.
bool is_utf16be_text(std::string_view bytes);

// The text of a value that may be absent and is, or refers to, a string (a PDF text string) or a
// name (its bytes as UTF-8, invalid ones replaced); nothing for any other value.
std::optional<std::string> string_or_name_text(const PdfDocument& document, const PdfObject* value);

}  // namespace pdf_core
