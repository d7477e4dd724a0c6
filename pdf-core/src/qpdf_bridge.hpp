#pragma once
// The one place where qpdf's objects meet the core's model: opening files, error mapping and
// conversion of qpdf's objects.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <memory>
#include <string>

#include "pdf_core/model.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {

// A qpdf instance that never writes warnings to the standard streams.
std::unique_ptr<QPDF> make_quiet_qpdf();

// The library error for a qpdf exception thrown while opening a file.
LibraryError library_error_from(const QPDFExc& error, bool while_opening);

// qpdf walks page trees recursively; a tree nested deeper than this could overflow the 2 MiB
// stack of the threads the core runs on. Real files stay far below it.
inline constexpr int max_page_tree_depth = 1000;

// True when the page tree is nested deeper than `max_page_tree_depth` (found by a walk of its own
// that uses no recursion).
bool page_tree_too_deep(QPDF& qpdf);

// Converts every object of an opened file into the core's model. `file_bytes` (the raw file)
// gives the header marker bytes and the form of the cross-reference section.
PdfDocument convert_document(QPDF& qpdf, std::string_view file_bytes);

}  // namespace pdf_core
