/*
 * Turns typed text into paths and paths back into text; destination_name works on the form of the
 * path and needs no existing file.
 */
#include "panels/typed_path.hpp"

#include <system_error>

#include "pdf_core/page_ranges.hpp"
#include "pdf_core/paths.hpp"

namespace vintrelsheaf {

std::filesystem::path trimmed_path(std::string_view text) {
  return std::filesystem::path(std::string(pdf_core::trim_unicode(text)));
}

std::filesystem::path path_as_typed(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string destination_name(std::string_view text) {
  const std::filesystem::path typed = path_as_typed(text);
  if (typed.empty()) return std::string(text);
  std::error_code error;
  // Made absolute so that "." is named after the current folder.
  std::filesystem::path full = std::filesystem::absolute(typed, error);
  if (error) full = typed;
  const std::filesystem::path normal = full.lexically_normal();
  std::filesystem::path name;
  // The last real part wins: "/out/docs/" ends in an empty part and gives "docs", while "/" has no
  // part and gives back the text as typed.
  for (const std::filesystem::path& part : normal.relative_path()) {
    if (!part.empty() && part != "." && part != "..") name = part;
  }
  if (name.empty()) return std::string(text);
  return pdf_core::display(name);
}

std::string path_text(const std::filesystem::path& path) { return pdf_core::display(path); }

}  // namespace vintrelsheaf
