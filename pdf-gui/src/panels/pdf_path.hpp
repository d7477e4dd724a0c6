#pragma once
// Which paths the tool pages take as PDF files without opening them: dropped files, and on the
// single-input pages typed paths.

#include <filesystem>

namespace vintrelsheaf {

// True when the file name has the extension "pdf" in any letter case ("a.PDF", "b.Pdf"); false for
// another extension ("a.pdfx", "a.pd"), for none, and for a path that names a folder ("a.pdf/").
bool is_pdf_path(const std::filesystem::path& path);

}  // namespace vintrelsheaf
