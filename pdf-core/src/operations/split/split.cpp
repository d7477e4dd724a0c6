#include "pdf_core/split.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "document/carried_catalog.hpp"
#include "document/destinations.hpp"
#include "document/output_options.hpp"
#include "operations/batch/batch_outputs.hpp"
#include "operations/operation_steps.hpp"
#include "operations/split/chunk_commits.hpp"
#include "operations/split/split_streams.hpp"
#include "parallel.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"
#include "worker_memory.hpp"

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

// One chunk built from the source, whose streams already carry the output options, and written
// to a temporary file beside its own, to be put in place in chunk order.
Result<WrittenSave> write_chunk(const PdfDocument& source, const std::vector<ObjectRef>& page_map,
                                const NamedDestinations& names, const std::vector<std::uint32_t>& pages,
                                const fs::path& path, std::size_t number, const SplitOptions& options,
                                const ProgressSender& progress) {
  auto chunk = build_from_pages(source, page_map, names, pages);
  if (!chunk) return chunk.error();
  if (options.discard_bookmarks) remove_outlines(*chunk);
  if (auto applied = apply_output_options(*chunk, Compression::Neutral, options.version, options.cancel); !applied) {
    return applied.error();
  }
  auto written = write_temporary(*chunk, path, options.cancel, progress);
  if (!written) return wrap_failure(std::move(written).error(), chunk_context(number), PassThrough::CancelOnly);
  return written;
}

// The chunks written on a few threads at once, each taken in chunk order, while the calling
// thread puts the finished ones in place in chunk order. A chunk's streams get the output
// options in chunk order too, one chunk at a time, on a thread of their own: a stream is
// prepared by the first chunk that holds it, before any later chunk that holds it is built, and
// let go once the last one is written. The next chunks are prepared while the writers write,
// and the threads that prepare them keep the allocator's defaults: what they take goes with the
// chunk, and heaps kept between requests would only add to the peak. Each chunk's progress
// events are held until the chunks before it are in place, so the run reports them as a run in
// chunk order would. A chunk whose streams come to many bytes once prepared (large images
// written decoded) is written alone, and no later chunk is prepared until it has been taken: two
// such chunks would otherwise be held at once.
class ChunkWriters {
 public:
  struct Done {
    Result<WrittenSave> written;
    std::optional<Receiver<ProgressEvent>> events;
  };
  using Work = std::function<Result<WrittenSave>(std::size_t index, const ProgressSender& progress)>;

  ChunkWriters(std::size_t chunks, std::size_t threads, bool with_progress, ChunkStreams& streams,
               const CancelToken& cancel, Work work)
      : done_(chunks),
        prepared_results_(chunks),
        window_(threads * 2),
        with_progress_(with_progress),
        streams_(streams),
        cancel_(cancel),
        work_(std::move(work)) {
    threads_.reserve(threads + 1);
    threads_.emplace_back([this] { prepare_all(); });
    for (std::size_t t = 0; t < threads; ++t) threads_.emplace_back([this] { run(); });
  }
  ChunkWriters(const ChunkWriters&) = delete;
  ChunkWriters& operator=(const ChunkWriters&) = delete;
  ~ChunkWriters() { stop(); }

  // Above this many prepared bytes a chunk is written alone.
  static constexpr std::uint64_t large_chunk_bytes = std::uint64_t{8} << 20;

  // Waits for chunk `index`; from then on the chunks up to `index` + the window may be prepared.
  // The streams that no later chunk holds are let go before a large chunk's successor is
  // prepared.
  Done take(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_[index].has_value(); });
    Done done = std::move(*done_[index]);
    done_[index].reset();
    lock.unlock();
    streams_.release(index);
    lock.lock();
    taken_ = index + 1;
    if (large_ == index) large_.reset();
    changed_.notify_all();
    return done;
  }

  // No chunk is started from now on; returns once the threads have ended.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  void prepare_all() {
    // What a chunk's streams take is let go once the chunk is written.
    const PlainWorkerMemory plain;
    for (std::size_t index = 0; index < done_.size(); ++index) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || (index < taken_ + window_ && !large_); });
        if (stopped_) return;
      }
      VoidResult prepared = guarded([&] { return streams_.prepare(index, cancel_); });
      const bool large = prepared && streams_.prepared_bytes(index) > large_chunk_bytes;
      {
        std::lock_guard lock(mutex_);
        prepared_results_[index].emplace(std::move(prepared));
        if (large) large_ = index;
        prepared_ = index + 1;
      }
      changed_.notify_all();
    }
  }

  // The writers keep the allocator's defaults: a chunk is small, and heaps grown in large steps
  // (see worker_memory.hpp) would only add to the peak of every writer.
  void run() {
    for (;;) {
      std::size_t index = 0;
      VoidResult prepared;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || next_ == done_.size() || next_ < prepared_; });
        if (stopped_ || next_ == done_.size()) return;
        index = next_++;
        if (large_ == index) {
          changed_.wait(lock, [&] { return stopped_ || writing_ == 0; });
          if (stopped_) return;
        }
        prepared = std::move(*prepared_results_[index]);
        prepared_results_[index].reset();
        ++writing_;
      }
      std::optional<Receiver<ProgressEvent>> events;
      ProgressSender progress;
      if (with_progress_) {
        auto [sender, receiver] = bounded_channel<ProgressEvent>(std::size_t{1} << 20);
        progress = std::move(sender);
        events.emplace(std::move(receiver));
      }
      Result<WrittenSave> written = prepared
                                        ? guarded([&]() -> Result<WrittenSave> { return work_(index, progress); })
                                        : Result<WrittenSave>(std::move(prepared).error());
      progress.reset();
      {
        std::lock_guard lock(mutex_);
        --writing_;
        done_[index].emplace(Done{std::move(written), std::move(events)});
      }
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<Done>> done_;
  std::vector<std::optional<VoidResult>> prepared_results_;  // per chunk, until a writer takes it
  std::size_t next_ = 0;                                     // the next chunk to write
  std::size_t prepared_ = 0;                                 // the chunks whose streams are prepared
  std::size_t taken_ = 0;                                    // the chunks handed to the caller
  std::size_t writing_ = 0;                                  // the chunks being written
  std::optional<std::size_t> large_;                         // the large chunk prepared and not yet taken
  std::size_t window_;
  bool stopped_ = false;
  bool with_progress_;
  ChunkStreams& streams_;
  const CancelToken& cancel_;
  Work work_;
  std::vector<std::thread> threads_;
};

// Forwards the events a chunk's writer held back.
void forward_events(std::optional<Receiver<ProgressEvent>>& events, const ProgressSender& progress) {
  if (!events) return;
  while (auto event = events->recv()) progress.send(std::move(*event));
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

// The output path of every chunk, in chunk order. Fails at the first chunk whose file is the
// input itself, or exists while overwrite is off.
Result<std::vector<fs::path>> chunk_paths(const SplitOptions& options, std::size_t count) {
  const RunInputs inputs({options.input});
  std::vector<fs::path> paths;
  paths.reserve(count);
  for (std::size_t k = 1; k <= count; ++k) {
    // A prefix holding a path separator or naming ".." must not write outside the directory.
    auto path = join_output_path(options.output_dir, chunk_file_name(options.prefix, k, count));
    if (!path) return path.error();
    VoidResult free = refuse_output_over_input(*path, inputs);
    if (free) free = check_output_path(*path, options.overwrite);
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
    // Read once for every chunk: a chunk's links by name lead where the source's names say.
    const NamedDestinations names(source);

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
    // Two chunks are written at once where two processors are free: creating and writing the
    // files, not the processors, sets the pace past that (four writers were no faster on 2,816
    // pages), while every further writer's heap adds to the peak.
    const std::size_t threads = std::min<std::size_t>({2, stream_worker_count(), chunks.size()});
    ChunkWriters writers(chunks.size(), std::max<std::size_t>(threads, 1), static_cast<bool>(progress), *streams,
                         cancel, [&](std::size_t index, const ProgressSender& chunk_progress) -> Result<WrittenSave> {
                           const std::size_t k = index + 1;
                           send_status(chunk_progress, "Writing chunk " + std::to_string(k) + " of " +
                                                           std::to_string(chunks.size()) + ": " +
                                                           chunk_file_name(options.prefix, k, chunks.size()));
                           send_pages_progress(chunk_progress, k, chunks.size());
                           return write_chunk(source, page_map, names, chunk_page_lists[index], (*paths)[index], k,
                                              options, chunk_progress);
                         });
    for (std::size_t k = 1; k <= chunks.size(); ++k) {
      ChunkWriters::Done done = writers.take(k - 1);
      forward_events(done.events, progress);
      if (commits.failure()) {
        writers.stop();
        return end_commits(commits).error();
      }
      if (is_cancelled(cancel)) {
        writers.stop();
        // What was written whole still goes into place.
        (void)end_commits(commits);
        return PdfCoreError::cancelled();
      }
      if (!done.written) {
        writers.stop();
        // An earlier chunk that could not be put in place failed first.
        if (auto ended = end_commits(commits); !ended) return ended.error();
        return std::move(done.written).error();
      }
      commits.add(k, std::move(*done.written), (*paths)[k - 1]);
      outputs.push_back((*paths)[k - 1]);
    }
    writers.stop();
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
