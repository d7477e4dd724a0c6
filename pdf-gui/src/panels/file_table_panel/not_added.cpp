/*
 * Builds one translated line from a load's failures: each gives a name and a reason, and the
 * joined list fills the outer text.
 */
#include "panels/file_table_panel/not_added.hpp"

#include "main/translation/translations.hpp"
#include "pdf_core/paths.hpp"

namespace vintrelsheaf::file_table_panel {
namespace {

const char* reason_key(LoadFailureReason reason) {
  switch (reason) {
    case LoadFailureReason::Missing: return "load.reason_missing";
    case LoadFailureReason::Unreadable: return "load.reason_unreadable";
    case LoadFailureReason::Empty: return "load.reason_empty";
    // Leaves the switch for the return below, which also covers a value outside the enumerators,
    // so the key is never null.
    case LoadFailureReason::NotPdf: break;
  }
  return "load.reason_not_pdf";
}

// A path ending in a separator, such as "docs/", has an empty filename(), so the whole path is
// shown.
std::string file_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return pdf_core::display(name.empty() ? path : name);
}

}  // namespace

std::string not_added_text(const std::vector<LoadFailure>& failures) {
  if (failures.empty()) return {};
  std::string files;
  for (const LoadFailure& failure : failures) {
    if (!files.empty()) files += ", ";
    files +=
        tr("load.not_added_file", {{"name", file_name(failure.path)}, {"reason", tr(reason_key(failure.reason))}});
  }
  return tr("load.not_added", {{"files", files}});
}

}  // namespace vintrelsheaf::file_table_panel
