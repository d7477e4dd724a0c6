#pragma once
// Page-number footers of a merged document.

#include "operations/merge/page_progress.hpp"
#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"

namespace pdf_core {

// Draws "Page {i} of {n}" in black Helvetica 9 near the bottom centre of every page's visible area
// (x = max(centre - 40, left + 36), 24 points above the bottom edge), after the page's own content,
// which is wrapped in q/Q so that nothing it leaves set can hide the footer. Counts a page for each
// and stops with Cancelled when the token is set.
VoidResult add_page_footers(PdfDocument& document, const CancelToken& cancel, PageProgress& progress);

}  // namespace pdf_core
