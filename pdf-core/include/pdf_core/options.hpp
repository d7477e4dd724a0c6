#pragma once
// Option values shared by the front end and the core. Enums without payload are one byte holding
// the position of the value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf_core {

enum class PdfVersion : std::uint8_t { V1_3, V1_4, V1_5, V1_6, V1_7, V2_0 };
enum class Compression : std::uint8_t { Compress, Neutral, Uncompress };
enum class ImageQuality : std::uint8_t { Best, High, Balanced, Small, Maximum };
// Degrees added = 90 x (position + 1).
enum class RotationAngle : std::uint8_t { Cw90, Cw180, Ccw90 };
enum class TocPolicy : std::uint8_t { DontGenerate, FromFileNames, FromDocumentTitles };
enum class AcroFormPolicy : std::uint8_t { MergeRenaming, MergeFields, Flatten, DiscardForms };
enum class BookmarksPolicy : std::uint8_t { Retain, Discard, OneEntry, RetainOneEntry };
enum class PagesNormalization : std::uint8_t { None, SameWidth, SameWidthOrientation };

struct RotationTarget {
  enum class Kind : std::uint8_t { AllPages, EvenPages, OddPages, PageRange };
  Kind kind = Kind::AllPages;
  std::string range;  // the page-range text of PageRange

  static RotationTarget all_pages() { return {Kind::AllPages, {}}; }
  static RotationTarget even_pages() { return {Kind::EvenPages, {}}; }
  static RotationTarget odd_pages() { return {Kind::OddPages, {}}; }
  static RotationTarget page_range(std::string text) { return {Kind::PageRange, std::move(text)}; }
  bool operator==(const RotationTarget&) const = default;
};

struct SplitMode {
  enum class Kind : std::uint8_t { EveryPage, AfterEveryNPages, PageNumbers, EvenPages, OddPages };
  Kind kind = Kind::EveryPage;
  std::uint32_t n = 0;               // AfterEveryNPages
  std::vector<std::uint32_t> pages;  // PageNumbers, as parse_split_points makes them

  static SplitMode every_page() { return {Kind::EveryPage, 0, {}}; }
  static SplitMode after_every_n_pages(std::uint32_t n) { return {Kind::AfterEveryNPages, n, {}}; }
  static SplitMode page_numbers(std::vector<std::uint32_t> pages) { return {Kind::PageNumbers, 0, std::move(pages)}; }
  static SplitMode even_pages() { return {Kind::EvenPages, 0, {}}; }
  static SplitMode odd_pages() { return {Kind::OddPages, 0, {}}; }
  bool operator==(const SplitMode&) const = default;
};

// The three-character header text: "1.3" ... "2.0".
std::string_view version_text(PdfVersion version);

}  // namespace pdf_core
