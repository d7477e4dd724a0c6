// A list file's text from anywhere: every entry is a path as its line wrote it, never shortened
// at a NUL into another path, never empty, never a comment, never more than the line's first
// field; a line skipped for a byte no path can hold holds one.

#include <string>
#include <string_view>

#include "driver/fuzz_target.hpp"
#include "widgets/list_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = vintrelsheaf::parse_list_file(text, [](std::size_t line, std::string_view shown) {
    if (line == 0 || shown.find('\0') == std::string_view::npos) fuzz::finding("a line was skipped for no reason");
  });
  std::size_t count = 0;
  for (const auto& entry : entries) {
    ++count;
    const std::string& path = entry.native();
    if (path.empty()) fuzz::finding("an entry is empty");
    if (path.find('\0') != std::string::npos) fuzz::finding("an entry holds a NUL");
    if (path.find('\n') != std::string::npos) fuzz::finding("an entry spans lines");
    if (path.find(',') != std::string::npos) fuzz::finding("an entry holds more than the first field");
    if (path.front() == '#') fuzz::finding("a comment became an entry");
    if (text.find(path) == std::string_view::npos) fuzz::finding("an entry is not text of the file");
  }
  // A second pass gives the same entries: the range reads its text again.
  std::size_t again = 0;
  for (const auto& entry : vintrelsheaf::parse_list_file(text, [](std::size_t, std::string_view) {})) {
    (void)entry;
    ++again;
  }
  if (again != count) fuzz::finding("two passes over one text give other entries");
  return 0;
}
