#include "operations/split/chunk_commits.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "pdf_core/durable.hpp"

namespace pdf_core {

ChunkCommits::~ChunkCommits() {
  drop_pending();
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

// Each flushing thread lets go of replaced files first, then flushes the oldest chunk queued; on
// stopping, it ends once no replaced file is left open.
void ChunkCommits::flush_queued() {
  std::unique_lock guard(lock_);
  for (;;) {
    changed_.wait(guard, [&] { return stopping_ || !queued_.empty() || !closing_.empty(); });
    if (!closing_.empty()) {
      const int fd = closing_.back();
      closing_.pop_back();
      ++closes_;
      guard.unlock();
      ::close(fd);
      guard.lock();
      --closes_;
      changed_.notify_all();
      continue;
    }
    if (queued_.empty()) return;
    Pending* pending = queued_.front();
    queued_.pop_front();
    pending->started = true;
    guard.unlock();
    // Held open, the old file outlives its name until this thread closes it.
    const int old_file = ::open(pending->output.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const int error = pending->save.flush();
    guard.lock();
    pending->old_file = old_file;
    pending->error = error;
    pending->flushed = true;
    changed_.notify_all();
  }
}

void ChunkCommits::close_later(int fd) {
  if (fd < 0) return;
  {
    std::lock_guard guard(lock_);
    closing_.push_back(fd);
  }
  changed_.notify_one();
}

void ChunkCommits::add(std::size_t number, WrittenSave save, std::filesystem::path output) {
  if (failure_) return;  // dropped: its temporary file goes with it
  auto pending = std::make_unique<Pending>(number, std::move(save), std::move(output));
  if (pending->save.replacing()) {
    replaced_ = true;
    if (threads_.empty()) {
      threads_.reserve(flushers);
      for (std::size_t t = 0; t < flushers; ++t) threads_.emplace_back([this] { flush_queued(); });
    }
    {
      std::lock_guard guard(lock_);
      queued_.push_back(pending.get());
    }
    changed_.notify_one();
  } else {
    pending->flushed = true;
  }
  pending_.push_back(std::move(pending));
  // Whatever is ready goes into place now; past a number of flushes under way, the oldest is
  // waited for.
  while (!pending_.empty() && !failure_) {
    bool ready = false;
    {
      std::lock_guard guard(lock_);
      ready = pending_.front()->flushed;
    }
    if (!ready && pending_.size() <= max_flushing) break;
    commit_front();
  }
}

void ChunkCommits::commit_front() {
  std::unique_ptr<Pending> front = std::move(pending_.front());
  pending_.pop_front();
  {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return front->flushed; });
  }
  VoidResult placed = front->error != 0 ? VoidResult(PdfCoreError::io_errno(front->error))
                                        : put_in_place(std::move(front->save), false);
  close_later(std::exchange(front->old_file, -1));
  if (!placed) {
    failure_.emplace(front->number, std::move(placed).error());
    drop_pending();
  }
}

// The chunks not yet in place are dropped with their temporary files; those not yet flushed are
// not flushed, and those being flushed are waited for.
void ChunkCommits::drop_pending() {
  std::unique_lock guard(lock_);
  queued_.clear();
  for (auto& pending : pending_) {
    changed_.wait(guard, [&] { return !pending->started || pending->flushed; });
    if (pending->old_file >= 0) closing_.push_back(std::exchange(pending->old_file, -1));
  }
  guard.unlock();
  changed_.notify_all();
  pending_.clear();
}

VoidResult ChunkCommits::finish() {
  while (!pending_.empty() && !failure_) commit_front();
  {
    // The replaced files are gone before the split reports its end.
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return closing_.empty() && closes_ == 0; });
  }
  if (failure_ || !replaced_) return {};
  if (const int error = sync_directory(directory_); error != 0) return PdfCoreError::io_errno(error);
  return {};
}

}  // namespace pdf_core
