// A PDF file from anywhere: load it, save it as the program does (and once more with object
// streams), and load what was saved. A file that loads must save to one that loads with the same
// pages, in proportion to its size.

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "driver/fuzz_target.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pdf_core;

std::string read_back(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes write_document gives, through a memory file; nothing when it threw.
std::optional<std::string> write_to_memory(const PdfDocument& document, FileForm form) {
  const int fd = ::memfd_create("fuzz-output", MFD_CLOEXEC);
  if (fd < 0) fuzz::finding("cannot make a memory file");
  std::optional<std::string> bytes;
  try {
    ProgressWriter writer(fd, CancelToken{}, ProgressSender{});
    write_document(document, writer, form);
    if (!writer.failed() && writer.flush()) {
      bytes.emplace(static_cast<std::size_t>(::lseek(fd, 0, SEEK_CUR)), '\0');
      if (::pread(fd, bytes->data(), bytes->size(), 0) != static_cast<ssize_t>(bytes->size())) {
        fuzz::finding("cannot read a memory file back");
      }
    }
  } catch (...) {
    bytes.reset();
  }
  ::close(fd);
  return bytes;
}

void check_saved(std::string_view input, const std::string& saved, std::uint32_t pages) {
  // An object number a file can name in a few bytes must not cost megabytes of output.
  if (saved.size() > 4 * 1024 * 1024 + 200 * input.size()) {
    fuzz::finding("the saved file is out of all proportion to the input");
  }
  auto reread = load_document_from_memory(saved, std::nullopt, "saved");
  if (!reread) fuzz::finding("a document that loaded was saved as a file that does not load");
  if (reread->page_count() != pages) fuzz::finding("saving a document changed its page count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto document = load_document_from_memory(input, std::nullopt, "fuzz input");
  if (!document) return 0;
  const auto pages = document->page_count();

  const auto path = fuzz::scratch_directory() / "out.pdf";
  if (save_document(*document, path, CancelToken{}, ProgressSender{}).ok()) {
    check_saved(input, read_back(path), pages);
  }
  if (const auto streamed = write_to_memory(*document, FileForm::ObjectStreams)) check_saved(input, *streamed, pages);
  return 0;
}
