#include "widgets/list_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    line = pdf_core::trim_unicode(line.substr(0, comma));
    if (line.empty()) return std::nullopt;
  }
  return line;
}

}  // namespace

void ListFileEntries::iterator::advance() {
  while (rest_) {
    std::string_view line = *rest_;
    if (const auto feed = rest_->find('\n'); feed == std::string_view::npos) {
      rest_.reset();
    } else {
      line = rest_->substr(0, feed);
      if (line.ends_with('\r')) line.remove_suffix(1);
      rest_ = rest_->substr(feed + 1);
      // The empty piece after a final line feed is no line.
      if (rest_->empty()) rest_.reset();
    }
    if (const auto entry = line_entry(line)) {
      entry_ = std::filesystem::path(std::string(*entry));
      return;
    }
  }
  done_ = true;
}

ListFileEntries parse_list_file(std::string_view text) { return ListFileEntries(text); }

pdf_core::Result<std::string> read_list_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return pdf_core::PdfCoreError::io_errno(errno);
  std::string text;
  char buffer[8192];
  int failure = 0;
  for (;;) {
    const auto count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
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
