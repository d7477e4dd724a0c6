#pragma once
// The status line a file-table page shows when files of a load could not be added: each file by
// its name with why, in the current language, as an error.

#include <string>
#include <vector>

#include "widgets/file_loader.hpp"

namespace vintrelsheaf::file_table_panel {

// "Not added: a.pdf (not a PDF file, or damaged), b.pdf (file not found)" in the current
// language; each file named by its last path component (the whole path when it has none). Empty
// for no failures.
std::string not_added_text(const std::vector<LoadFailure>& failures);

}  // namespace vintrelsheaf::file_table_panel
