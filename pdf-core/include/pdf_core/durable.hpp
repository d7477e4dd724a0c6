#pragma once
// Flushing a written file, and the directory that names it, through to the disk, so that a file
// put in place of another survives a power loss whole; and the seam through which tests see
// each flush.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace pdf_core {

enum class SyncTarget : std::uint8_t { File, Directory };

// Flushes the open file's data and size (`path` names it for the observer). Returns 0, or the
// error number of the failure.
int sync_file(int fd, const std::filesystem::path& path);

// Flushes the directory's entries, so a name just renamed in it stays. An empty path means the
// current directory. Returns 0, or the error number of the failure.
int sync_directory(const std::filesystem::path& directory);

// Called before every flush with what is about to be flushed; for tests, which cannot see a
// flush any other way. An empty observer removes the current one.
using SyncObserver = std::function<void(SyncTarget, const std::filesystem::path&)>;
void set_sync_observer(SyncObserver observer);

}  // namespace pdf_core
