/*
 * Flushes files and directories to disk with fsync and reports the outcome as 0 or an errno value.
 * Both entry points tell an optional process-wide observer about the target before they attempt
 * the flush, so a notification does not mean that the sync succeeded.
 */
#include "pdf_core/durable.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace pdf_core {

namespace {

std::mutex observer_lock;
SyncObserver& observer() {
  static SyncObserver current;
  return current;
}

void tell_observer(SyncTarget target, const std::filesystem::path& path) {
  // Copied under the lock but called outside it, so an observer can install another one without
  // deadlocking.
  SyncObserver copy;
  {
    std::lock_guard lock(observer_lock);
    copy = observer();
  }
  if (copy) copy(target, path);
}

int fsync_retrying(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

int sync_file(int fd, const std::filesystem::path& path) {
  tell_observer(SyncTarget::File, path);
  return fsync_retrying(fd);
}

int sync_directory(const std::filesystem::path& directory) {
  // A bare file name such as "out.pdf" has an empty parent path, which means the current
  // directory.
  const std::filesystem::path dir = directory.empty() ? std::filesystem::path(".") : directory;
  tell_observer(SyncTarget::Directory, dir);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = fsync_retrying(fd);
  ::close(fd);
  return error;
}

void set_sync_observer(SyncObserver observer_function) {
  std::lock_guard lock(observer_lock);
  observer() = std::move(observer_function);
}

}  // namespace pdf_core
