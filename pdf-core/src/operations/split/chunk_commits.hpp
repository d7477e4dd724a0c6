#pragma once
// Putting split chunks in place. A chunk that replaces a file must reach the disk before its
// rename, and each such flush waits on the disk; flushes issued together share the disk's work
// (the file system commits them in one go). So the flushes of chunks that replace files run on a
// few threads of their own, many at a time, while the next chunks are written, and the chunks
// are renamed into place in chunk order, each after its own flush: a chunk that fails leaves no
// later chunk in place. The directory is flushed once, after the last rename.
//
// Renaming over a file frees the old one's blocks there and then, which on many small files is
// most of a replacing split's time on the thread that puts the chunks in place. So the old file
// is held open from its flush on, and let go on a flushing thread after the rename.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "pdf_core/error.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

class ChunkCommits {
 public:
  explicit ChunkCommits(std::filesystem::path directory) : directory_(std::move(directory)) {}
  ChunkCommits(const ChunkCommits&) = delete;
  ChunkCommits& operator=(const ChunkCommits&) = delete;
  ~ChunkCommits();

  // Hands chunk `number` on, to take the place of `output`: it is put in place once its flush,
  // and every earlier chunk, is done.
  void add(std::size_t number, WrittenSave save, std::filesystem::path output);
  // The chunk that could not be put in place and why; after it, no chunk is.
  const std::optional<std::pair<std::size_t, PdfCoreError>>& failure() const { return failure_; }
  // Puts every chunk handed on in place; then, when none failed and one replaced a file, flushes
  // the directory.
  VoidResult finish();

  // The flushing threads, started with the first chunk that replaces a file, and the flushes
  // that may be under way before the oldest is waited for.
  static constexpr std::size_t flushers = 8;
  static constexpr std::size_t max_flushing = 32;

 private:
  struct Pending {
    Pending(std::size_t n, WrittenSave s, std::filesystem::path o)
        : number(n), save(std::move(s)), output(std::move(o)) {}
    std::size_t number;
    WrittenSave save;
    std::filesystem::path output;
    int old_file = -1;     // the file it replaces, held open by its flusher
    bool started = false;  // a flusher took it; under lock_
    bool flushed = false;  // under lock_
    int error = 0;
  };
  void flush_queued();
  void commit_front();
  void drop_pending();
  void close_later(int fd);

  std::filesystem::path directory_;
  std::deque<std::unique_ptr<Pending>> pending_;
  std::optional<std::pair<std::size_t, PdfCoreError>> failure_;
  bool replaced_ = false;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Pending*> queued_;  // to be flushed, oldest first
  std::vector<int> closing_;     // replaced files to let go
  std::size_t closes_ = 0;       // replaced files being let go
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace pdf_core
