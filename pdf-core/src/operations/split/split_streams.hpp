#pragma once
// The output options of a split given to the source's streams chunk by chunk: each stream just
// before the first chunk that holds it, and let go after the last one. A stream is decoded and
// compressed once however many chunks share it, and what is held decoded at any moment is what
// the current chunk, and the later chunks sharing its streams, need.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"

namespace pdf_core {

class ChunkStreams {
 public:
  // Finds, for every stream the chunks reach, the first and the last chunk that holds it. Each
  // chunk is its list of page numbers; `page_map` is the source's page_refs().
  static Result<ChunkStreams> plan(PdfDocument& source, const std::vector<ObjectRef>& page_map,
                                   const std::vector<std::vector<std::uint32_t>>& chunks, Compression compression);

  // Gives the output options to the streams that chunk `index` (0-based) is the first to hold.
  VoidResult prepare(std::size_t index, const CancelToken& cancel);
  // The bytes of the streams that chunk `index` is the first to hold, as `prepare` left them.
  std::uint64_t prepared_bytes(std::size_t index) const;
  // Lets go of the bytes of the streams that no chunk after `index` holds.
  void release(std::size_t index);

 private:
  ChunkStreams(PdfDocument& source, Compression compression, std::size_t chunks)
      : source_(&source), compression_(compression), first_(chunks), last_(chunks) {}

  PdfDocument* source_;
  Compression compression_;
  std::vector<std::vector<PdfStream*>> first_;  // per chunk, the streams it holds first
  std::vector<std::vector<PdfStream*>> last_;   // per chunk, the streams it holds last
};

}  // namespace pdf_core
