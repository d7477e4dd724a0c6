#pragma once
// The removal steps of Optimize. Each returns how many entries or objects it removed; absent
// keys, values of the wrong type and missing objects are simply not removed and not counted.

#include <cstdint>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// The trailer's Info, the catalog's Metadata and every object's Metadata entry; the Info
// dictionary and the catalog's metadata stream go too, unless the document still needs them (a
// page, a page-tree node, the catalog, or anything those reach).
std::uint32_t remove_metadata(PdfDocument& document);

// Every page's Annots, with a cancel check and Pages progress per page.
Result<std::uint32_t> remove_annotations(PdfDocument& document, const ProgressSender& sender,
                                         const CancelToken& cancel);

// The catalog's AcroForm and every page's AA.
Result<std::uint32_t> remove_forms(PdfDocument& document, const ProgressSender& sender, const CancelToken& cancel);

// The embedded-files name tree, the catalog's and every page's AF, and the FileAttachment
// annotations of every page (each one counts; a page, page-tree node or catalog listed among
// them stays).
Result<std::uint32_t> remove_attachments(PdfDocument& document, const ProgressSender& sender,
                                         const CancelToken& cancel);

}  // namespace pdf_core
