#include "document/file_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDFExc.hh>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "pdf_core/paths.hpp"

namespace pdf_core {

namespace {

std::uint64_t memory_limit() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return std::uint64_t{1} << 34;
  return std::uint64_t{info.totalram} * info.mem_unit;
}

// Reads an opened file in place with pread, through a few cached blocks: qpdf reads 128 bytes at
// a time and seeks between its objects all the time, which here costs no system call while the
// bytes are in a cached block.
class BlockInputSource : public InputSource {
 public:
  BlockInputSource(OpenedFile opened, std::string name)
      : file_(std::move(opened.file)), fd_(::fileno(file_.get())), name_(std::move(name)) {
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<qpdf_offset_t>(st.st_size) : 0;
  }

  std::string const& getName() const override { return name_; }
  qpdf_offset_t tell() override { return position_; }
  void rewind() override { position_ = 0; }
  void unreadCh(char) override {
    if (position_ > 0) --position_;
  }

  // qpdf seeks by what the file says, such as a stream's /Length past its data: an offset may be
  // anything a 64-bit number holds. A target past the end is kept (reads there find nothing), as
  // qpdf's own sources keep it; one that no offset can hold is refused as they refuse it.
  void seek(qpdf_offset_t offset, int whence) override {
    qpdf_offset_t target = offset;
    if ((whence == SEEK_CUR && __builtin_add_overflow(position_, offset, &target)) ||
        (whence == SEEK_END && __builtin_add_overflow(size_, offset, &target))) {
      throw std::range_error(name_ + ": seek beyond what a file offset can hold");
    }
    if (target < 0) throw std::range_error(name_ + ": seek before the start of the file");
    position_ = target;
  }

  size_t read(char* buffer, size_t length) override {
    last_offset = position_;
    std::size_t done = 0;
    while (done < length && position_ < size_) {
      const std::size_t wanted = length - done;
      // Long reads (stream data) go straight to the caller's buffer.
      if (wanted >= block_size && position_ % static_cast<qpdf_offset_t>(block_size) == 0) {
        const std::size_t n = read_at(buffer + done, wanted, position_);
        if (n == 0) break;
        done += n;
        position_ += static_cast<qpdf_offset_t>(n);
        continue;
      }
      const Block& block = block_at(position_);
      const auto within = static_cast<std::size_t>(position_ - block.start);
      if (within >= block.length) break;  // the file ended early
      const std::size_t n = std::min(wanted, block.length - within);
      std::memcpy(buffer + done, block.bytes.data() + within, n);
      done += n;
      position_ += static_cast<qpdf_offset_t>(n);
    }
    return done;
  }

  qpdf_offset_t findAndSkipNextEOL() override {
    // The offset of the next end of line, the position just past it and any that follow.
    qpdf_offset_t found = -1;
    while (position_ < size_) {
      const Block& block = block_at(position_);
      const auto within = static_cast<std::size_t>(position_ - block.start);
      if (within >= block.length) break;
      const char* begin = block.bytes.data() + within;
      const char* end = block.bytes.data() + block.length;
      if (found < 0) {
        const char* eol = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        position_ += eol - begin;
        if (eol == end) continue;
        found = position_;
        begin = eol;
      }
      const char* past = std::find_if(begin, end, [](char c) { return c != '\r' && c != '\n'; });
      position_ += past - begin;
      if (past != end) return found;
    }
    if (position_ > size_) position_ = size_;
    return found < 0 ? position_ : found;
  }

 private:
  static constexpr std::size_t block_size = 16384;
  static constexpr std::size_t block_count = 16;

  struct Block {
    qpdf_offset_t start = -1;
    std::size_t length = 0;
    std::uint64_t used = 0;
    std::vector<char> bytes;
  };

  std::size_t read_at(char* buffer, std::size_t length, qpdf_offset_t offset) {
    for (;;) {
      const ssize_t n = ::pread(fd_, buffer, length, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      throw QPDFExc(qpdf_e_system, name_, "", offset, std::string("read failed: ") + std::strerror(errno));
    }
  }

  // The cached block that holds `offset`, read in place of the least recently used one if none does.
  const Block& block_at(qpdf_offset_t offset) {
    const qpdf_offset_t start = offset - offset % static_cast<qpdf_offset_t>(block_size);
    ++clock_;
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
      if (block.start == start) {
        block.used = clock_;
        return block;
      }
      if (block.used < oldest->used) oldest = &block;
    }
    oldest->bytes.resize(block_size);
    oldest->start = -1;
    oldest->length = read_at(oldest->bytes.data(), block_size, start);
    oldest->start = start;
    oldest->used = clock_;
    return *oldest;
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  int fd_;
  std::string name_;
  qpdf_offset_t size_ = 0;
  qpdf_offset_t position_ = 0;
  std::uint64_t clock_ = 0;
  std::array<Block, block_count> blocks_;
};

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

InputSourceFile open_input_source(const std::filesystem::path& path) {
  InputSourceFile input;
  OpenedFile opened = open_input_file(path);
  if (opened.failure != OpenFailure::None) {
    input.error = open_failure_error(path, opened);
    input.refused_kind = open_failure_is_io(opened);
    return input;
  }
  input.source = std::make_shared<BlockInputSource>(std::move(opened), display(path));
  return input;
}

}  // namespace pdf_core
