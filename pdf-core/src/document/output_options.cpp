#include "document/output_options.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "document/stream_recompress.hpp"
#include "parallel.hpp"
#include "pdf_core/stream_codec.hpp"

namespace pdf_core {

namespace {

std::vector<PdfStream*> streams_of(PdfDocument& document) {
  std::vector<PdfStream*> streams;
  for (auto& [ref, object] : document.objects) {
    if (PdfStream* stream = object.as_stream()) streams.push_back(stream);
  }
  return streams;
}

// Stored bytes worth a thread of their own: below this a thread costs more than it saves.
constexpr std::size_t bytes_per_thread = std::size_t{64} << 10;

// The decoder and recompressor of this thread, made once: a pass over the few streams of one
// split chunk would otherwise spend more on making a qpdf instance than on decoding.
struct StreamCoders {
  StreamDecoder decoder;
  StreamRecompressor recompressor;
};
StreamCoders* thread_coders() {
  thread_local std::unique_ptr<StreamCoders> coders;
  if (!coders) coders = std::make_unique<StreamCoders>();
  return coders.get();
}

// The Compress rule: the compressed form is kept only when it is more than 19 bytes shorter.
bool worth_keeping(std::size_t compressed, std::size_t decoded) { return compressed + 19 < decoded; }

// What Compress makes of a stream that is stored filtered: the form it would take by the rule
// above (compressed anew, or decoded when compression does not pay) is taken only when it is no
// longer than what the stream stores, and a new compression only when strictly shorter; a stream
// compressed better than the rule's form (at a higher level, say) stays as it is stored.
enum class FilteredForm : std::uint8_t { Recompressed, Decoded, AsStored };
FilteredForm filtered_form(std::size_t recompressed, std::size_t decoded, std::size_t stored) {
  if (worth_keeping(recompressed, decoded))
    return recompressed < stored ? FilteredForm::Recompressed : FilteredForm::AsStored;
  return decoded <= stored ? FilteredForm::Decoded : FilteredForm::AsStored;
}

// One pass over the streams: each is decoded (when its filters allow) and, when asked, compressed
// again. Streams are independent, so a pass with enough bytes runs on several cores, each thread
// decoding with a qpdf instance of its own.
VoidResult transform_streams(PdfDocument& document, const std::vector<PdfStream*>& streams, const CancelToken& cancel,
                             bool decode, bool compress) {
  return guarded([&]() -> VoidResult {
    std::size_t stored = 0;
    for (const PdfStream* stream : streams) stored += stream->content.size();
    const std::size_t threads = std::min(stream_worker_count(), 1 + stored / bytes_per_thread);
    const bool complete =
        parallel_for(streams.size(),
                     [&](std::size_t i) {
                       StreamCoders* coders = thread_coders();
                       PdfStream& stream = *streams[i];
                       StreamDecoder* decoder = &coders->decoder;
                       if (compress && stream.allows_compression && !stream.dict.has("Filter")) {
                         if (auto packed = coders->recompressor.compress(stream.data());
                             packed && worth_keeping(packed->size(), stream.content.size())) {
                           stream.set_data(std::move(*packed));
                           stream.dict.set("Filter", PdfObject::name("FlateDecode"));
                           stream.dict.remove("DecodeParms");
                         }
                         return;
                       }
                       if (decode && compress && stream.allows_compression && stream.dict.has("Filter")) {
                         // Plain Flate data goes through memory; anything else is compressed while it is
                         // decoded, so a large image never sits in memory decoded.
                         auto recompressed = coders->recompressor.recompress(stream);
                         if (!recompressed) recompressed = decoder->decode_compressed(stream, &document);
                         if (!recompressed) return;
                         const FilteredForm form = filtered_form(recompressed->data.size(),
                                                                 recompressed->decoded_size, stream.content.size());
                         if (form == FilteredForm::AsStored) return;
                         if (form == FilteredForm::Recompressed) {
                           stream.set_data(std::move(recompressed->data));
                           stream.dict.remove("Filter");
                           stream.dict.remove("DecodeParms");
                           stream.dict.set("Filter", PdfObject::name("FlateDecode"));
                           return;
                         }
                         // Compression does not pay: the stream is stored decoded.
                       }
                       if (decode && stream.dict.has("Filter")) {
                         if (auto decoded = decoder->decode_bytes(stream, &document)) {
                           stream.set_data(std::move(*decoded));
                           stream.dict.remove("Filter");
                           stream.dict.remove("DecodeParms");
                         }
                       }
                     },
                     {.threads = threads, .stop = [&] { return is_cancelled(cancel); }});
    if (!complete || is_cancelled(cancel)) return PdfCoreError::cancelled();
    return {};
  });
}

}  // namespace

VoidResult compress_streams(PdfDocument& document, const CancelToken& cancel) {
  return transform_streams(document, streams_of(document), cancel, false, true);
}

VoidResult apply_compression(PdfDocument& document, const std::vector<PdfStream*>& streams, Compression compression,
                             const CancelToken& cancel) {
  if (compression == Compression::Neutral) return {};
  return transform_streams(document, streams, cancel, true, compression == Compression::Compress);
}

VoidResult apply_output_options(PdfDocument& document, Compression compression, PdfVersion version,
                                const CancelToken& cancel) {
  document.version = std::string(version_text(version));
  if (compression == Compression::Neutral) return {};
  return apply_compression(document, streams_of(document), compression, cancel);
}

void remove_outlines(PdfDocument& document) {
  if (PdfDictionary* catalog = document.catalog()) catalog->remove("Outlines");
}

}  // namespace pdf_core
