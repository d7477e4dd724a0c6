#include "pdf_core/split.hpp"

#include <algorithm>
#include <system_error>

#include "document/carried_catalog.hpp"
#include "document/output_options.hpp"
#include "operations/batch/batch_outputs.hpp"
#include "operations/operation_steps.hpp"
#include "operations/split/chunk_commits.hpp"
#include "operations/split/split_streams.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

namespace {

// Every multiple of `step` up to the last page; 64-bit so that a large step cannot wrap around.
std::vector<std::uint32_t> multiples(std::uint64_t step, std::uint64_t first, std::uint32_t page_count) {
  std::vector<std::uint32_t> points;
  for (std::uint64_t p = first; p <= page_count; p += step) points.push_back(static_cast<std::uint32_t>(p));
  return points;
}

std::vector<std::uint32_t> chunk_pages(const PageChunk& chunk) {
  std::vector<std::uint32_t> pages;
  pages.reserve(chunk.last - chunk.first + 1);
  for (std::uint64_t p = chunk.first; p <= chunk.last; ++p) pages.push_back(static_cast<std::uint32_t>(p));
  return pages;
}

std::string chunk_context(std::size_t number) { return "Failed writing chunk " + std::to_string(number); }

// One chunk built from the source, whose streams already carry the output options, written and
// handed on to be put in place.
VoidResult write_chunk(const PdfDocument& source, const std::vector<ObjectRef>& page_map,
                       const std::vector<std::uint32_t>& pages, const fs::path& path, std::size_t number,
                       const SplitOptions& options, ChunkCommits& commits) {
  auto chunk = build_from_pages(source, page_map, pages);
  if (!chunk) return chunk.error();
  if (options.discard_bookmarks) remove_outlines(*chunk);
  if (auto applied = apply_output_options(*chunk, Compression::Neutral, options.version, options.cancel); !applied) {
    return applied;
  }
  auto written = write_temporary(*chunk, path, options.cancel, options.progress);
  if (!written) return wrap_failure(std::move(written).error(), chunk_context(number), PassThrough::CancelOnly);
  commits.add(number, std::move(*written));
  return {};
}

// Waits for the chunks still being put in place: the first that failed, by chunk number, or the
// failure of flushing the directory.
VoidResult end_commits(ChunkCommits& commits) {
  VoidResult flushed = commits.finish();
  if (const auto& failure = commits.failure()) {
    return wrap_failure(failure->second, chunk_context(failure->first), PassThrough::CancelOnly);
  }
  return flushed;
}

// The output path of every chunk, in chunk order. Fails at the first chunk whose file exists
// while overwrite is off, or, with overwrite on, whose file is the input itself.
Result<std::vector<fs::path>> chunk_paths(const SplitOptions& options, std::size_t count) {
  const RunInputs inputs({options.input});
  std::vector<fs::path> paths;
  paths.reserve(count);
  for (std::size_t k = 1; k <= count; ++k) {
    // A prefix holding a path separator or naming ".." must not write outside the directory.
    auto path = join_output_path(options.output_dir, chunk_file_name(options.prefix, k, count));
    if (!path) return path.error();
    VoidResult free = check_output_path(*path, options.overwrite);
    if (free && options.overwrite) free = refuse_output_over_input(*path, inputs);
    if (!free) return wrap_failure(std::move(free).error(), chunk_context(k), PassThrough::CancelOnly);
    paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace

Result<std::vector<std::uint32_t>> split_points(const SplitMode& mode, std::uint32_t page_count) {
  switch (mode.kind) {
    case SplitMode::Kind::EveryPage: return multiples(1, 1, page_count);
    case SplitMode::Kind::AfterEveryNPages:
      if (mode.n == 0) return PdfCoreError::invalid_page_range("AfterEveryNPages requires n > 0");
      return multiples(mode.n, mode.n, page_count);
    case SplitMode::Kind::PageNumbers: {
      std::vector<std::uint32_t> points = mode.pages;
      std::sort(points.begin(), points.end());
      points.erase(std::unique(points.begin(), points.end()), points.end());
      for (std::uint32_t p : points) {
        if (p == 0 || p > page_count) {
          return PdfCoreError::invalid_page_range("split page " + std::to_string(p) + " is out of range 1-" +
                                                  std::to_string(page_count));
        }
      }
      return points;
    }
    case SplitMode::Kind::EvenPages: return multiples(2, 2, page_count);
    case SplitMode::Kind::OddPages: return multiples(2, 1, page_count);
  }
  return PdfCoreError::other("unknown split mode");
}

std::vector<PageChunk> split_chunks(const std::vector<std::uint32_t>& points, std::uint32_t page_count) {
  std::vector<PageChunk> chunks;
  std::uint64_t start = 1;
  for (std::uint32_t p : points) {
    if (p < start || p > page_count) continue;
    chunks.push_back({static_cast<std::uint32_t>(start), p});
    start = std::uint64_t{p} + 1;
  }
  if (start <= page_count) chunks.push_back({static_cast<std::uint32_t>(start), page_count});
  return chunks;
}

std::string chunk_file_name(std::string_view prefix, std::size_t number, std::size_t count) {
  const std::string digits = std::to_string(number);
  const std::size_t width = std::to_string(count).size();
  std::string name(prefix);
  if (digits.size() < width) name.append(width - digits.size(), '0');
  return name + digits + ".pdf";
}

Result<std::vector<fs::path>> split_document(SplitOptions options) {
  return guarded([&]() -> Result<std::vector<fs::path>> {
    const ProgressSender& progress = options.progress;
    const CancelToken& cancel = options.cancel;
    if (auto found = require_input(options.input); !found) return found.error();
    const auto password = lookup_password(options.passwords, options.input);
    const std::string name = file_name_or(options.input, "document.pdf");

    auto loaded = load_document(options.input, password);
    if (!loaded) return loaded.error();
    PdfDocument& source = *loaded;
    // The page tree is walked once; every chunk picks its pages from this list.
    const std::vector<ObjectRef> page_map = source.page_refs();
    const auto page_count = static_cast<std::uint32_t>(page_map.size());
    if (page_count == 0) return PdfCoreError::other("input PDF has no pages");
    mend_form_fields(source, page_map);

    send_status(progress, "Loading PDF: " + name + " (" + std::to_string(page_count) + " pages)…");
    send_status_text(progress, "Calculating split points…");
    auto points = split_points(options.split_after, page_count);
    if (!points) return points.error();
    const std::vector<PageChunk> chunks = split_chunks(*points, page_count);
    if (chunks.empty()) return PdfCoreError::other("split produced no output documents");

    // Every name is checked before the first file is written, so a refused split writes nothing.
    auto paths = chunk_paths(options, chunks.size());
    if (!paths) return paths.error();

    std::error_code created;
    fs::create_directories(options.output_dir, created);
    if (created) return PdfCoreError::io(created);

    std::vector<std::vector<std::uint32_t>> chunk_page_lists;
    chunk_page_lists.reserve(chunks.size());
    for (const PageChunk& chunk : chunks) chunk_page_lists.push_back(chunk_pages(chunk));
    auto streams = ChunkStreams::plan(source, page_map, chunk_page_lists, options.compression);
    if (!streams) return streams.error();

    std::vector<fs::path> outputs;
    outputs.reserve(chunks.size());
    ChunkCommits commits(options.output_dir);
    for (std::size_t k = 1; k <= chunks.size(); ++k) {
      if (commits.failure()) return end_commits(commits).error();
      if (is_cancelled(cancel)) {
        // What was written whole still goes into place.
        (void)end_commits(commits);
        return PdfCoreError::cancelled();
      }
      const fs::path& path = (*paths)[k - 1];
      send_status(progress, "Writing chunk " + std::to_string(k) + " of " + std::to_string(chunks.size()) + ": " +
                                chunk_file_name(options.prefix, k, chunks.size()));
      send_pages_progress(progress, k, chunks.size());

      // The chunk's streams get the output options now, not all of the file's before the first.
      VoidResult written = streams->prepare(k - 1, cancel);
      if (written) written = write_chunk(source, page_map, chunk_page_lists[k - 1], path, k, options, commits);
      if (!written) {
        // An earlier chunk that could not be put in place failed first.
        if (auto ended = end_commits(commits); !ended) return ended.error();
        return written.error();
      }
      outputs.push_back(path);
      streams->release(k - 1);
    }
    if (auto ended = end_commits(commits); !ended) return ended.error();
    return outputs;
  });
}

void run_split(SplitOptions job, ProgressSender progress, OutcomeSender<std::uint64_t> outcome, RunFlag run_flag) {
  run_operation_job(std::move(job), std::move(progress), std::move(outcome), std::move(run_flag),
                    [](SplitOptions options) -> Result<std::uint64_t> {
                      auto written = split_document(std::move(options));
                      if (!written) return written.error();
                      return static_cast<std::uint64_t>(written->size());
                    });
}

}  // namespace pdf_core
