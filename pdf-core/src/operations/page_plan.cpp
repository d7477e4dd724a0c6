/*
 * Adds the planned pages to a builder, builds the document and applies the output options to it,
 * in that order. The first step that fails ends the run with its own error, so a caller gets a
 * document with its options applied or none.
 */
#include "operations/page_plan.hpp"

#include "document/output_options.hpp"

namespace pdf_core {

Result<PdfDocument> build_planned_document(PasswordMap passwords, const PagePlan& plan, Compression compression,
                                           PdfVersion version, const ProgressSender& sender,
                                           const CancelToken& cancel) {
  return guarded([&]() -> Result<PdfDocument> {
    DocBuilder builder(std::move(passwords));
    if (auto added = builder.add_pages(plan, sender, cancel); !added) return added.error();
    auto document = builder.build();
    if (!document) return document.error();
    if (auto applied = apply_output_options(*document, compression, version, cancel); !applied) {
      return applied.error();
    }
    return document;
  });
}

}  // namespace pdf_core
