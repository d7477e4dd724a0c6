/*
 * Reads whole files and replaces them by way of a temporary sibling. A replacement is written,
 * synced and closed before it is renamed over the target, and the order matters: a rename ahead of
 * the sync could leave the target's name on incomplete data after a power loss. The sibling lives
 * in the target's own directory because rename does not work across file systems.
 */
#include "app/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "pdf_core/durable.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;

// Sole owner of a descriptor. Copies are deleted because two owners would close the same number
// twice, perhaps after another open had reused it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded, which a write must know.
  bool close() {
    const int fd = fd_;
    // Cleared first, so the destructor does not close the number again, even if this close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const auto written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take less than it was offered; if 5000 of 8192 bytes went out, the next round
    // offers the remaining 3192.
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A name no other writer is likely to pick; O_EXCL settles the rare collision.
std::string temporary_name(const fs::path& target) {
  static std::atomic<std::uint64_t> counter{0};
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::uint64_t mix =
      now ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  mix ^= mix >> 29;
  mix *= 0xBF58476D1CE4E5B9ULL;
  mix ^= mix >> 32;
  // A 64-bit value has at most 16 hex digits, so the buffer suffices. to_chars writes no
  // terminator; `end` marks the length.
  char hex[17];
  const auto end = std::to_chars(hex, hex + sizeof hex, mix, 16).ptr;
  return "." + target.filename().string() + "." + std::string(hex, end) + ".tmp";
}

// The file a write to `path` should replace: the target of a symbolic link, else `path` itself.
fs::path write_target(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
  auto link = fs::read_symlink(path, error);
  if (error) return path;
  // A relative link counts from the directory that holds it: /a/s.ini pointing to ../b/t.ini gives
  // /a/../b/t.ini.
  return link.is_absolute() ? link : path.parent_path() / link;
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  // Asked of the open descriptor rather than the path, so the file checked is the file read.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

  std::string contents;
  char buffer[8192];
  while (true) {
    const auto count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (count == 0) break;
    contents.append(buffer, static_cast<std::size_t>(count));
  }
  return contents;
}

bool replace_file_atomically(const fs::path& path, std::string_view contents) {
  const auto target = write_target(path);
  const auto directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();

  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = directory / temporary_name(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a name already taken is worth another attempt; other errors end the write.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  FileDescriptor file(fd);

  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(file.get(), existing.st_mode & 07777);
  }

  const bool written = write_all(file.get(), contents) && pdf_core::sync_file(file.get(), temporary) == 0;
  // Closed even after a failed write, and before the rename, since close can be the first call to
  // report a write error.
  const bool closed = file.close();
  if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The new name reaches the disk too, or a power loss could bring the old file back.
  return pdf_core::sync_directory(directory) == 0;
}

}  // namespace vintrelsheaf
