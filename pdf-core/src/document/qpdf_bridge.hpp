#pragma once
// The one place where qpdf's objects meet the core's model: opening files, error mapping and
// conversion of qpdf's objects.

#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "pdf_core/model.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {

// A qpdf instance that never writes warnings to the standard streams.
std::unique_ptr<QPDF> make_quiet_qpdf();

// The library error for a qpdf exception thrown while opening a file.
LibraryError library_error_from(const QPDFExc& error, bool while_opening);

// The number of pages, by the walk every page count of the core follows (page_tree_walk.hpp),
// over the objects the full load converts: those qpdf's cross-reference table lists, once every
// object is read where the table places one that the file does not hold there. `file` is the
// source `qpdf` reads. Each page counted is let go of in `qpdf` (replaced by null), so the
// instance serves for the count and the document information only. Throws qpdf's error for a
// file without a catalog, and for one whose catalog is no object that the table lists.
std::uint32_t count_pages(QPDF& qpdf, InputSource& file);

// The version of an opened file: its header's, or the later one its catalog's /Version names.
// The full load gives the document the same (and takes the /Version out of its catalog).
std::string file_version(QPDF& qpdf);

// Converts every object of an opened file into the core's model, objects found while qpdf
// repairs the file included; the page tree comes out repaired (see `repair_page_tree`).
// `file` (the raw file, which qpdf reads) gives the header marker bytes, the form of the
// cross-reference section and the bound on object numbers, and holds the stream data that
// streams take over without a copy. Each object is converted as soon as qpdf has read it, and
// qpdf's copy let go of; `qpdf` itself goes once the objects are converted. When reading the
// objects made qpdf rebuild its table, the file is read again through `reopen` (the same file,
// opened afresh) and converted once every object is read. A file of more objects than
// `objects_per_reading` that qpdf reads without a warning is read in parts of that many objects,
// each through an instance of its own opened through `reopen`, so that what qpdf keeps of the
// objects converted never piles up. Fails for a file without a catalog.
constexpr std::size_t default_objects_per_reading = 32768;
Result<PdfDocument> convert_document(std::unique_ptr<QPDF> qpdf, std::shared_ptr<const std::string> file,
                                     const std::function<std::unique_ptr<QPDF>()>& reopen,
                                     std::size_t objects_per_reading = default_objects_per_reading);

}  // namespace pdf_core
