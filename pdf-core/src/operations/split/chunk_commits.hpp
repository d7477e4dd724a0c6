#pragma once
// Putting split chunks in place. A chunk that replaces a file must reach the disk before its
// rename, and each such flush waits on the disk; flushes issued together share the disk's work.
// So the flushes of chunks that replace files run on threads of their own, a few at a time,
// while the next chunks are written, and the chunks are renamed into place in chunk order, each
// after its own flush: a chunk that fails leaves no later chunk in place. The directory is
// flushed once, after the last rename.

#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "pdf_core/error.hpp"
#include "pdf_core/save.hpp"

namespace pdf_core {

class ChunkCommits {
 public:
  explicit ChunkCommits(std::filesystem::path directory) : directory_(std::move(directory)) {}
  ChunkCommits(const ChunkCommits&) = delete;
  ChunkCommits& operator=(const ChunkCommits&) = delete;
  ~ChunkCommits() { drop_pending(); }

  // Hands chunk `number` on: it is put in place once its flush, and every earlier chunk, is done.
  void add(std::size_t number, WrittenSave save);
  // The chunk that could not be put in place and why; after it, no chunk is.
  const std::optional<std::pair<std::size_t, PdfCoreError>>& failure() const { return failure_; }
  // Puts every chunk handed on in place; then, when none failed and one replaced a file, flushes
  // the directory.
  VoidResult finish();

 private:
  struct Pending {
    Pending(std::size_t n, WrittenSave s) : number(n), save(std::move(s)) {}
    std::size_t number;
    WrittenSave save;
    std::thread flusher;
    std::atomic<bool> flushed{false};
    int error = 0;
  };
  void commit_front();
  void drop_pending();

  static constexpr std::size_t max_flushing = 8;
  std::filesystem::path directory_;
  std::deque<std::unique_ptr<Pending>> pending_;
  std::optional<std::pair<std::size_t, PdfCoreError>> failure_;
  bool replaced_ = false;
};

}  // namespace pdf_core
