#include "operations/split/chunk_commits.hpp"

#include "pdf_core/durable.hpp"

namespace pdf_core {

void ChunkCommits::add(std::size_t number, WrittenSave save) {
  if (failure_) return;  // dropped: its temporary file goes with it
  auto pending = std::make_unique<Pending>(number, std::move(save));
  if (pending->save.replacing()) {
    replaced_ = true;
    Pending* flushing = pending.get();
    pending->flusher = std::thread([flushing] {
      flushing->error = flushing->save.flush();
      flushing->flushed = true;
    });
  } else {
    pending->flushed = true;
  }
  pending_.push_back(std::move(pending));
  // Whatever is ready goes into place now; past a few flushes under way, the oldest is waited for.
  while (!pending_.empty() && !failure_ && (pending_.front()->flushed || pending_.size() > max_flushing)) {
    commit_front();
  }
}

void ChunkCommits::commit_front() {
  std::unique_ptr<Pending> front = std::move(pending_.front());
  pending_.pop_front();
  if (front->flusher.joinable()) front->flusher.join();
  VoidResult placed = front->error != 0 ? VoidResult(PdfCoreError::io_errno(front->error))
                                        : put_in_place(std::move(front->save), false);
  if (!placed) {
    failure_.emplace(front->number, std::move(placed).error());
    drop_pending();
  }
}

void ChunkCommits::drop_pending() {
  for (auto& pending : pending_) {
    if (pending->flusher.joinable()) pending->flusher.join();
  }
  pending_.clear();
}

VoidResult ChunkCommits::finish() {
  while (!pending_.empty() && !failure_) commit_front();
  if (failure_ || !replaced_) return {};
  if (const int error = sync_directory(directory_); error != 0) return PdfCoreError::io_errno(error);
  return {};
}

}  // namespace pdf_core
