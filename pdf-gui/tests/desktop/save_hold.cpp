// Preloaded into the program (LD_PRELOAD) by the end-to-end tests that need a run still going
// while they act, whatever the machine's speed: a save into the folder that
// VINTRELSHEAF_HOLD_SAVES_IN names waits, just before it creates its temporary file, for as long
// as the file "hold" exists in that folder. It makes the empty file "held" there as it starts to
// wait, so the test knows that the run has come that far. Every other open passes straight on.
// The program is not changed: a save creates its temporary file with open(), which this library
// stands in front of. See SaveHold in program_run.hpp.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

OpenFunction next_open(const char* name) { return reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name)); }

bool same_folder(const std::string& a, const char* b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Waits while the hold is closed when `path` is a temporary file (".tmp") that a save creates
// directly in the held folder.
void wait_if_held(const char* path, int flags, OpenFunction open_file) {
  if ((flags & O_CREAT) == 0 || path == nullptr) return;
  const char* folder = std::getenv("VINTRELSHEAF_HOLD_SAVES_IN");
  if (folder == nullptr || *folder == '\0') return;
  const std::size_t length = std::strlen(path);
  const char* slash = std::strrchr(path, '/');
  if (length < 4 || std::strcmp(path + length - 4, ".tmp") != 0 || slash == nullptr) return;
  if (!same_folder(std::string(path, static_cast<std::size_t>(slash - path)), folder)) return;
  const std::string gate = std::string(folder) + "/hold";
  if (::access(gate.c_str(), F_OK) != 0) return;
  const int mark = open_file((std::string(folder) + "/held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (mark >= 0) ::close(mark);
  while (::access(gate.c_str(), F_OK) == 0) {
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

int held_open(const char* name, const char* path, int flags, mode_t mode) {
  static const OpenFunction open_file = next_open("open");
  const OpenFunction next = std::strcmp(name, "open") == 0 ? open_file : next_open(name);
  wait_if_held(path, flags, open_file);
  return next(path, flags, mode);
}

mode_t mode_of(int flags, va_list arguments) {
  const bool takes_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return takes_mode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return held_open("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return held_open("open64", path, flags, mode);
}
