/*
 * Compares a path's extension with ".pdf", folding case for ASCII letters alone, whatever the
 * locale.
 */
#include "panels/pdf_path.hpp"

#include <string>

namespace vintrelsheaf {

bool is_pdf_path(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  // The size includes the dot; passing this test makes indexes 1 to 3 valid.
  if (extension.size() != 4) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return extension[0] == '.' && lower(extension[1]) == 'p' && lower(extension[2]) == 'd' &&
         lower(extension[3]) == 'f';
}

}  // namespace vintrelsheaf
