#pragma once
// The stream-compression step of Optimize: unfiltered and ASCII85 streams (images and XMP
// metadata excepted) become Flate streams when that makes them strictly shorter.

#include <cstdint>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// Returns the number of streams compressed. A damaged ASCII85 stream ends the step with Pdf.
Result<std::uint32_t> compress_unfiltered_streams(PdfDocument& document, const ProgressSender& sender,
                                                  const CancelToken& cancel);

}  // namespace pdf_core
