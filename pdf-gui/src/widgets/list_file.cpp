/*
 * Reads a list file whole, accepts it only as UTF-8, and turns its text into paths on demand. The
 * iterator keeps the unread remainder as a view, and each advance consumes lines until one gives
 * an entry or none are left. Lines without an entry are passed over silently; one with a NUL goes
 * to the callback.
 */
#include "widgets/list_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "pdf_core/page_ranges.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/text.hpp"

namespace vintrelsheaf {
namespace {

// The entry one line gives, if any.
std::optional<std::string_view> line_entry(std::string_view line) {
  line = pdf_core::trim_unicode(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  if (const auto comma = line.find(','); comma != std::string_view::npos) {
    // "a.pdf , 3" is cut to "a.pdf " and trimmed to "a.pdf"; ", 3" leaves nothing and gives no
    // entry.
    line = pdf_core::trim_unicode(line.substr(0, comma));
    if (line.empty()) return std::nullopt;
  }
  return line;
}

}  // namespace

void report_skipped_list_line(std::size_t line, std::string_view text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  const std::string message =
      "skipped list file line " + std::to_string(line) + ": a path cannot hold a NUL byte: " + shown + "\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
}

void ListFileEntries::iterator::advance() {
  while (rest_) {
    // Counted before any filtering, so blank and comment lines keep the reported number in step
    // with the file.
    ++line_;
    std::string_view line = *rest_;
    if (const auto feed = rest_->find('\n'); feed == std::string_view::npos) {
      // The last line is still parsed below; `done_` is set only by a later pass that finds no
      // usable line.
      rest_.reset();
    } else {
      line = rest_->substr(0, feed);
      if (line.ends_with('\r')) line.remove_suffix(1);
      rest_ = rest_->substr(feed + 1);
      // The empty piece after a final line feed is no line.
      if (rest_->empty()) rest_.reset();
    }
    if (const auto entry = line_entry(line)) {
      // The system would read such a path only up to the NUL: another file than the line names.
      if (entry->find('\0') != std::string_view::npos) {
        if (skipped_ && *skipped_) (*skipped_)(line_, line);
        continue;
      }
      entry_ = std::filesystem::path(std::string(*entry));
      return;
    }
  }
  done_ = true;
}

ListFileEntries parse_list_file(std::string_view text, SkippedListLine skipped) {
  return ListFileEntries(text, std::move(skipped));
}

pdf_core::Result<std::string> read_list_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return pdf_core::PdfCoreError::io_errno(errno);
  std::string text;
  char buffer[8192];
  int failure = 0;
  for (;;) {
    const auto count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // Saved at once, because `close` may overwrite `errno`; text read before the failure is
    // discarded.
    if (count < 0) failure = errno;
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  if (failure != 0) return pdf_core::PdfCoreError::io_errno(failure);
  if (!pdf_core::is_valid_utf8(text)) return pdf_core::PdfCoreError::io_text("the file is not valid UTF-8 text");
  return text;
}

}  // namespace vintrelsheaf
