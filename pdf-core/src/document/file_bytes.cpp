#include "document/file_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>

#include "pdf_core/paths.hpp"

namespace pdf_core {

namespace {

std::uint64_t memory_limit() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return std::uint64_t{1} << 34;
  return std::uint64_t{info.totalram} * info.mem_unit;
}

}  // namespace

OpenedFile open_input_file(const std::filesystem::path& path) {
  OpenedFile opened;
  // O_NONBLOCK keeps a FIFO from blocking the open; it does not matter for regular files.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    opened.failure = OpenFailure::System;
    opened.error_number = errno;
    return opened;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    opened.failure = OpenFailure::System;
    opened.error_number = errno;
    ::close(fd);
    return opened;
  }
  if (!S_ISREG(st.st_mode)) {
    opened.failure = OpenFailure::NotRegular;
    ::close(fd);
    return opened;
  }
  opened.size = static_cast<std::uint64_t>(st.st_size);
  if (opened.size > memory_limit()) {
    opened.failure = OpenFailure::TooLarge;
    ::close(fd);
    return opened;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    opened.failure = OpenFailure::System;
    opened.error_number = errno;
    ::close(fd);
    return opened;
  }
  opened.file.reset(file);
  return opened;
}

bool open_failure_is_io(const OpenedFile& opened) {
  return opened.failure == OpenFailure::NotRegular || opened.failure == OpenFailure::TooLarge;
}

LibraryError open_failure_error(const std::filesystem::path& path, const OpenedFile& opened) {
  const std::string where = display(path) + ": ";
  switch (opened.failure) {
    case OpenFailure::NotRegular: return {LibraryError::Code::System, where + "not a regular file"};
    case OpenFailure::TooLarge: return {LibraryError::Code::System, where + "file too large to load"};
    default: return {LibraryError::Code::System, where + os_error_text(opened.error_number)};
  }
}

bool read_all(OpenedFile& opened, std::string& bytes) {
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(opened.size));
  char chunk[65536];
  // Read to the end rather than trusting the size: the file may change while it is read.
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, opened.file.get());
    bytes.append(chunk, n);
    if (n < sizeof chunk) return std::ferror(opened.file.get()) == 0;
    if (bytes.size() > opened.size + (std::uint64_t{1} << 30)) return false;
  }
}

InputFile read_input_file(const std::filesystem::path& path) {
  InputFile input;
  OpenedFile opened = open_input_file(path);
  if (opened.failure != OpenFailure::None) {
    input.error = open_failure_error(path, opened);
    input.refused_kind = open_failure_is_io(opened);
    return input;
  }
  if (!read_all(opened, input.bytes)) {
    input.bytes.clear();
    input.error = LibraryError{LibraryError::Code::System, display(path) + ": " + os_error_text(EIO)};
  }
  return input;
}

}  // namespace pdf_core
