#pragma once
// The output options operations apply just before saving.

#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"

namespace pdf_core {

// Sets the header version, then decodes (Uncompress) or decodes and Flate-compresses (Compress)
// the streams; Neutral changes only the version. Compress leaves a filtered stream as it is stored
// when the form it would give the stream is longer (a new compression: not shorter).
VoidResult apply_output_options(PdfDocument& document, Compression compression, PdfVersion version,
                                const CancelToken& cancel);

// What `apply_output_options` does to the streams, done to the listed streams of the document
// alone (their indirect filter values are looked up in it).
VoidResult apply_compression(PdfDocument& document, const std::vector<PdfStream*>& streams, Compression compression,
                             const CancelToken& cancel);

// Flate-compresses every stream without a Filter that allows compression.
VoidResult compress_streams(PdfDocument& document, const CancelToken& cancel);

// Removes the catalog's Outlines entry; the outline objects stay (unreferenced).
void remove_outlines(PdfDocument& document);

}  // namespace pdf_core
