#pragma once
// The removal steps of Optimize. Each returns how many entries or objects it removed; absent
// keys, values of the wrong type and missing objects are simply not removed and not counted.

#include <cstdint>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// The trailer's Info (and its dictionary, unless that is a page-tree node or the catalog), the
// catalog's metadata stream, and every object's Metadata entry.
std::uint32_t remove_metadata(PdfDocument& document);

// Every page's Annots, with a cancel check and Pages progress per page.
Result<std::uint32_t> remove_annotations(PdfDocument& document, const ProgressSender& sender,
                                         const CancelToken& cancel);

// The catalog's AcroForm and every page's AA.
Result<std::uint32_t> remove_forms(PdfDocument& document, const ProgressSender& sender, const CancelToken& cancel);

// The embedded-files name tree, the catalog's and every page's AF, and the FileAttachment
// annotations of every page (each one counts).
Result<std::uint32_t> remove_attachments(PdfDocument& document, const ProgressSender& sender,
                                         const CancelToken& cancel);

}  // namespace pdf_core
