#pragma once
// What the targets that run operations on a PDF file share: how a finding tells the operation it
// broke, the check of failure texts, qpdf's reading of a written file, and the options a run
// draws from its input.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "driver/fuzz_target.hpp"
#include "pdf_core/error.hpp"

namespace fuzz_checks {

// The operation being checked and its failure, told beside a finding, which names neither so that
// findings group.
inline std::string context;

[[noreturn]] inline void found(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", context.c_str());
  fuzz::finding(what);
}

// Texts of the standard library's exceptions, which a user must never be shown.
inline constexpr std::array<std::string_view, 9> library_texts{
    "unordered_map::at",   "map::at", "vector::", "basic_string", "bad_variant_access",
    "bad_optional_access", "std::",   "stoi",     "stoul"};

inline void check_message(const pdf_core::PdfCoreError& error) {
  const std::string message = error.message();
  for (std::string_view text : library_texts) {
    if (message.find(text) != std::string::npos) found("an operation failed with a library's own text");
  }
}

// What qpdf makes of a written file: its page count, or a finding when it cannot read it or warns.
inline std::size_t qpdf_pages(const std::filesystem::path& file) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
    const std::size_t pages = QPDFPageDocumentHelper(pdf).getAllPages().size();
    if (pdf.anyWarnings()) {
      for (const QPDFExc& warning : pdf.getWarnings()) std::fprintf(stderr, "fuzz: qpdf: %s\n", warning.what());
      found("qpdf warns about a written file");
    }
    return pages;
  } catch (const std::exception&) {
    found("qpdf cannot read a written file");
  }
}

// The options of one run, drawn from the input so that a finding runs again with the same ones.
// The bytes after the input's last "%%EOF" line (where readers look no further) are taken one per
// option, in the order the target draws them, as byte modulo the number of choices, and 0 once
// they run out: so a file states its options by a line after its end. A file without such bytes
// has its options drawn from a hash of all its bytes, so that every input, and every mutation of
// it, runs with options of its own.
class OptionDraw {
 public:
  explicit OptionDraw(std::string_view input) {
    const std::size_t end = input.rfind("%%EOF");
    if (end != std::string_view::npos) {
      tail_ = input.substr(end + 5);
      while (!tail_.empty() && (tail_.front() == '\r' || tail_.front() == '\n')) tail_.remove_prefix(1);
    }
    stated_ = !tail_.empty();
    for (unsigned char c : input) state_ = (state_ ^ c) * 0x100000001b3;
  }

  // A number below `choices`.
  std::uint32_t below(std::uint32_t choices) {
    if (stated_) {
      if (tail_.empty()) return 0;
      const auto byte = static_cast<unsigned char>(tail_.front());
      tail_.remove_prefix(1);
      return byte % choices;
    }
    // splitmix64
    std::uint64_t z = state_ += 0x9e3779b97f4a7c15;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) % choices);
  }
  template <class Enum>
  Enum choice(std::uint32_t choices) {
    return static_cast<Enum>(below(choices));
  }
  bool flag() { return below(2) == 1; }
  // 1 to pages + 2, or the largest count the window's number fields take.
  std::uint32_t count(std::size_t pages) {
    const auto choices = static_cast<std::uint32_t>(std::min<std::size_t>(pages, 250) + 3);
    const std::uint32_t drawn = below(choices);
    return drawn == choices - 1 ? std::numeric_limits<std::uint32_t>::max() : drawn + 1;
  }

 private:
  std::string_view tail_;
  bool stated_ = false;
  std::uint64_t state_ = 0xcbf29ce484222325;
};

}  // namespace fuzz_checks
