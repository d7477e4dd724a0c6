#pragma once
// List files: a user's text or CSV file of PDF paths, one entry per line. The text is split at line
// feeds (a carriage return right before one is dropped); each line is trimmed of Unicode white
// space; empty lines and lines whose first character is "#" are skipped; a line with a comma keeps
// only its text before the first comma, trimmed again, and is skipped when that is empty. What is
// left becomes a path as written: no quotes removed, no "~" or variables expanded, a relative path
// taken from the working directory. A line whose entry holds a byte no path can hold (NUL) is
// skipped and named, never shortened into another path.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_core/error.hpp"

namespace vintrelsheaf {

// Told of each line skipped because its entry cannot be a path: its 1-based number and its text.
using SkippedListLine = std::function<void(std::size_t line, std::string_view text)>;

// Names a skipped line on standard error.
void report_skipped_list_line(std::size_t line, std::string_view text);

// The entries of a list file's text, produced one at a time in line order; duplicates stay. The
// range reads the text it was made from, which must outlive it.
class ListFileEntries {
 public:
  class iterator {
   public:
    using value_type = std::filesystem::path;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    iterator() = default;
    const std::filesystem::path& operator*() const { return entry_; }
    iterator& operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.done_; }

   private:
    friend class ListFileEntries;
    iterator(std::string_view text, const SkippedListLine* skipped) : rest_(text), skipped_(skipped), done_(false) {
      advance();
    }
    void advance();

    std::optional<std::string_view> rest_;  // the lines not read yet; none after the last
    const SkippedListLine* skipped_ = nullptr;
    std::size_t line_ = 0;  // the number of the line last read
    std::filesystem::path entry_;
    bool done_ = true;
  };

  ListFileEntries(std::string_view text, SkippedListLine skipped) : text_(text), skipped_(std::move(skipped)) {}
  iterator begin() const { return iterator(text_, &skipped_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
  SkippedListLine skipped_;
};

// The skipped lines go to `skipped` (standard error unless given).
ListFileEntries parse_list_file(std::string_view text, SkippedListLine skipped = report_skipped_list_line);

// The whole list file as UTF-8 text, or an Io error whose detail says why it cannot be read: the
// system's error, or that the bytes are not UTF-8.
pdf_core::Result<std::string> read_list_file(const std::filesystem::path& path);

}  // namespace vintrelsheaf
