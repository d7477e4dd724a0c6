/*
 * Goes through the document's objects and rewrites unfiltered and ASCII85 streams in place as
 * Flate. Two checks first turn away images and metadata, then the stream's bytes, decoded if need
 * be, go through one compressor shared by the whole run. An error or a cancel ends the loop early,
 * and the streams already rewritten stay rewritten.
 */
#include "operations/optimize/stream_compression.hpp"

#include "document/deflate.hpp"
#include "document/object_graph.hpp"
#include "pdf_core/stream_codec.hpp"

namespace pdf_core {

namespace {

bool looks_like_image(const PdfDictionary& dict) {
  if (dict.get_name("Subtype") == "Image") return true;
  return dict.has("Width") && dict.has("Height") && (dict.has("ColorSpace") || dict.has("BitsPerComponent"));
}

// XMP metadata must stay readable by tools that do not decode PDF streams.
bool is_metadata(const PdfStream& stream) {
  return !stream.allows_compression || stream.dict.get_name("Type") == "Metadata" ||
         stream.dict.get_name("Subtype") == "XML";
}

}  // namespace

Result<std::uint32_t> compress_unfiltered_streams(PdfDocument& document, const ProgressSender& sender,
                                                  const CancelToken& cancel) {
  const std::vector<ObjectRef> keys = collect_object_ids(document);
  const std::uint64_t total = keys.size();
  DeflateCompressor compressor;
  std::optional<StreamDecoder> decoder;
  std::uint32_t compressed = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (is_cancelled(cancel)) return PdfCoreError::cancelled();
    if (sender && should_report_progress(i + 1, total)) sender.send(event::Objects{i + 1, total});
    PdfObject* object = document.get(keys[i]);
    PdfStream* stream = object ? object->as_stream() : nullptr;
    if (!stream || looks_like_image(stream->dict) || is_metadata(*stream)) continue;

    const PdfObject* filter = stream->dict.get("Filter");
    std::optional<std::string> decoded;
    std::string_view bytes = stream->data();
    if (filter) {
      if (!filter->is_name("ASCII85Decode")) continue;
      if (!decoder) decoder.emplace();
      // The decoder gets a copy holding just the filter and the content, so the stream itself is
      // unchanged if decoding fails or Flate brings no gain.
      PdfStream plain;
      plain.dict.set("Filter", *filter);
      plain.content = stream->content;
      decoded = decoder->decode(plain, &document);
      if (!decoded) return PdfCoreError::pdf("object " + to_string(keys[i]) + ": damaged ASCII85 data");
      bytes = *decoded;
    }
    std::optional<std::string> packed = compressor.compress(bytes);
    if (!packed) return PdfCoreError::io_text("stream compression ran out of memory");
    // Measured against the decoded length: 100 ASCII85 characters holding 80 bytes stay as they
    // are when packed to 80 bytes, and change at 79.
    if (packed->size() >= bytes.size()) continue;
    // These parameters described the old filter; left in place, they would be applied to the Flate
    // data.
    stream->dict.remove("DecodeParms");
    stream->dict.set("Filter", PdfObject::name("FlateDecode"));
    stream->set_data(std::move(*packed));
    ++compressed;
  }
  return compressed;
}

}  // namespace pdf_core
