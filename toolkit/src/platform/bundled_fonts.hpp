// The fonts built into the library: Noto Sans regular and bold, and Noto Sans Symbols 2 for
// the geometric shapes (▲ ▼) that Noto Sans lacks. All three are under the SIL Open Font
// License 1.1.
#pragma once

#include <span>

namespace toolkit::platform {

std::span<const unsigned char> noto_sans_regular();
std::span<const unsigned char> noto_sans_bold();
std::span<const unsigned char> noto_sans_symbols2();

}  // namespace toolkit::platform
