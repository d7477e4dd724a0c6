#pragma once
// UTF-8 text as the core checks it; the core's other UTF-8 helpers are its own.

#include <string_view>

namespace pdf_core {

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace pdf_core
