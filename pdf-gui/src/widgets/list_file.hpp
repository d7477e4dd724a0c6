#pragma once
// List files: a user's text or CSV file of PDF paths, one entry per line. The text is split at line
// feeds (a carriage return right before one is dropped); each line is trimmed of Unicode white
// space; empty lines and lines whose first character is "#" are skipped; a line with a comma keeps
// only its text before the first comma, trimmed again, and is skipped when that is empty. What is
// left becomes a path as written: no quotes removed, no "~" or variables expanded, a relative path
// taken from the working directory.

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_core/error.hpp"

namespace vintrelsheaf {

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
    explicit iterator(std::string_view text) : rest_(text), done_(false) { advance(); }
    void advance();

    std::optional<std::string_view> rest_;  // the lines not read yet; none after the last
    std::filesystem::path entry_;
    bool done_ = true;
  };

  explicit ListFileEntries(std::string_view text) : text_(text) {}
  iterator begin() const { return iterator(text_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
};

ListFileEntries parse_list_file(std::string_view text);

// The whole list file as UTF-8 text, or an Io error whose detail says why it cannot be read: the
// system's error, or that the bytes are not UTF-8.
pdf_core::Result<std::string> read_list_file(const std::filesystem::path& path);

}  // namespace vintrelsheaf
