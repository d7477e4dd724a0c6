#include "operations/split/split_streams.hpp"

#include <unordered_map>

#include "document/output_options.hpp"
#include "pdf_core/doc_builder.hpp"

namespace pdf_core {

Result<ChunkStreams> ChunkStreams::plan(PdfDocument& source, const std::vector<ObjectRef>& page_map,
                                        const std::vector<std::vector<std::uint32_t>>& chunks,
                                        Compression compression) {
  return guarded([&]() -> Result<ChunkStreams> {
    ChunkStreams streams(source, compression, chunks.size());
    // Neutral leaves every stream as it is stored: nothing to plan.
    if (compression == Compression::Neutral) return streams;
    std::unordered_map<PdfStream*, std::size_t> last_chunk;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
      // Every object the chunk copies, those its form and layers lead to too: a stream let go
      // while a later chunk still copies it would come out empty there.
      auto collected = collect_built_objects(source, page_map, chunks[k]);
      if (!collected) return collected.error();
      for (const ObjectRef& ref : collected->objects) {
        PdfObject* object = source.get(ref);
        PdfStream* stream = object ? object->as_stream() : nullptr;
        if (!stream) continue;
        const auto [it, first] = last_chunk.try_emplace(stream, k);
        if (first) streams.first_[k].push_back(stream);
        it->second = k;
      }
    }
    for (const auto& [stream, k] : last_chunk) streams.last_[k].push_back(stream);
    return streams;
  });
}

VoidResult ChunkStreams::prepare(std::size_t index, const CancelToken& cancel) {
  return apply_compression(*source_, first_[index], compression_, cancel);
}

std::uint64_t ChunkStreams::prepared_bytes(std::size_t index) const {
  std::uint64_t bytes = 0;
  for (const PdfStream* stream : first_[index]) bytes += stream->content.size();
  return bytes;
}

void ChunkStreams::release(std::size_t index) {
  for (PdfStream* stream : last_[index]) stream->content = StreamBytes();
  last_[index].clear();
}

}  // namespace pdf_core
