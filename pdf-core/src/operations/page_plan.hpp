#pragma once
// The step that turns a page plan into a document ready to be saved.

#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// Builds the planned document (each source file loaded once, with its password from
// `passwords`; a page planned twice gets a page object of its own each time) and applies the
// output options. The builder's and the options' errors come back unchanged.
Result<PdfDocument> build_planned_document(PasswordMap passwords, const PagePlan& plan, Compression compression,
                                           PdfVersion version, const ProgressSender& sender,
                                           const CancelToken& cancel);

}  // namespace pdf_core
