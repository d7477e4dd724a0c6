/*
 * Maps option values to translated texts. Most functions hold a table of translation keys and pass
 * it with the value to one helper, which uses the value's number as the index. The order of each
 * table must therefore match the order of its enum: the compiler does not check this, and a
 * mismatch shows up as wrong labels. Only the key tables are static; the translation itself is
 * done on each call.
 */
#include "app/base/labels.hpp"

#include <array>
#include <string_view>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

// The translated key of the enum value at its position in `keys`; no value lies outside.
template <class Enum, std::size_t N>
std::string label_of(Enum value, const std::array<std::string_view, N>& keys) {
  // A negative enum number would wrap to a huge index here and so fail the range test below as
  // well.
  const auto index = static_cast<std::size_t>(value);
  // Out of range gives an empty label instead of reading past the table. With the nine tab keys,
  // index 8 gives "tab.settings" and index 9 gives an empty string.
  return index < N ? tr(keys[index]) : std::string{};
}

}  // namespace

std::string tab_label(Tab tab) {
  // The size is written out, so a surplus key fails to compile, but a forgotten one leaves an
  // empty key at the end of the table. Change the number and the list together.
  static constexpr std::array<std::string_view, 9> keys{"tab.merge",    "tab.split",   "tab.mix",
                                                        "tab.rotate",   "tab.extract", "tab.insert",
                                                        "tab.optimize", "tab.about",   "tab.settings"};
  return label_of(tab, keys);
}

std::string pdf_version_label(pdf_core::PdfVersion version) {
  // Indexed by position, not by version number: the value numbered 2 selects
  // "enum.pdf_version.v1_5". A version inserted in the middle of the enum needs its key at the
  // same place here, or each later version shows its neighbour's label.
  static constexpr std::array<std::string_view, 6> keys{"enum.pdf_version.v1_3", "enum.pdf_version.v1_4",
                                                        "enum.pdf_version.v1_5", "enum.pdf_version.v1_6",
                                                        "enum.pdf_version.v1_7", "enum.pdf_version.v2_0"};
  return label_of(version, keys);
}

std::string image_quality_label(pdf_core::ImageQuality quality) {
  static constexpr std::array<std::string_view, 5> keys{"enum.image_quality.best", "enum.image_quality.high",
                                                        "enum.image_quality.balanced", "enum.image_quality.small",
                                                        "enum.image_quality.maximum"};
  return label_of(quality, keys);
}

std::string rotation_angle_label(pdf_core::RotationAngle angle) {
  // The counter-clockwise turn comes last, so index 2 is "ccw90" and not a 270 degree clockwise
  // key.
  static constexpr std::array<std::string_view, 3> keys{"enum.rotation_angle.cw90", "enum.rotation_angle.cw180",
                                                        "enum.rotation_angle.ccw90"};
  return label_of(angle, keys);
}

std::string toc_label(pdf_core::TocPolicy policy) {
  static constexpr std::array<std::string_view, 3> keys{"enum.toc.dont_generate", "enum.toc.from_file_names",
                                                        "enum.toc.from_document_titles"};
  return label_of(policy, keys);
}

std::string rotation_target_label(const pdf_core::RotationTarget& target) {
  static constexpr std::array<std::string_view, 4> keys{
      "enum.rotation_target.all_pages", "enum.rotation_target.even_pages", "enum.rotation_target.odd_pages",
      "enum.rotation_target.page_range"};
  // The target is a structure, not an enum, so its kind serves as the index. The caller has to
  // show the text of a page range separately.
  return label_of(target.kind, keys);
}

std::string acroform_label(pdf_core::AcroFormPolicy policy) {
  static constexpr std::array<std::string_view, 4> keys{"enum.acroform.merge_renaming", "enum.acroform.merge_fields",
                                                        "enum.acroform.flatten", "enum.acroform.discard_forms"};
  return label_of(policy, keys);
}

std::string bookmarks_label(pdf_core::BookmarksPolicy policy) {
  // The last two keys are easy to mix up: index 2 is "one_entry" and index 3 is
  // "retain_one_entry".
  static constexpr std::array<std::string_view, 4> keys{"enum.bookmarks.retain", "enum.bookmarks.discard",
                                                        "enum.bookmarks.one_entry",
                                                        "enum.bookmarks.retain_one_entry"};
  return label_of(policy, keys);
}

std::string compression_label(pdf_core::Compression compression) {
  static constexpr std::array<std::string_view, 3> keys{"enum.compression.compress", "enum.compression.neutral",
                                                        "enum.compression.uncompress"};
  return label_of(compression, keys);
}

std::string pages_normalization_label(pdf_core::PagesNormalization normalization) {
  static constexpr std::array<std::string_view, 3> keys{"enum.pages_normalization.none",
                                                        "enum.pages_normalization.same_width",
                                                        "enum.pages_normalization.same_width_orientation"};
  return label_of(normalization, keys);
}

std::string split_after_label(SplitAfter split_after) {
  static constexpr std::array<std::string_view, 3> keys{"enum.split_after.every_page", "enum.split_after.even_pages",
                                                        "enum.split_after.odd_pages"};
  return label_of(split_after, keys);
}

std::string theme_label(Theme theme) {
  static constexpr std::array<std::string_view, 2> keys{"theme.light", "theme.dark"};
  return label_of(theme, keys);
}

std::string language_label(Language language) {
  // Language names are translated like other labels, so their wording depends on the language in
  // use and not only on the one named.
  static constexpr std::array<std::string_view, 2> keys{"language.english", "language.spanish"};
  return label_of(language, keys);
}

std::string batch_concurrency_label(BatchConcurrency concurrency) {
  // Auto has to return first, because the line below dereferences `workers` and needs a count
  // there.
  if (concurrency.is_auto()) return tr("settings.concurrency_auto");
  // The cast picks the unsigned overload, so the count is written as a number: 4 workers give "4".
  return std::to_string(static_cast<unsigned>(*concurrency.workers));
}

std::string add_menu_option_label(AddMenuOption option) {
  // A table of one keeps this menu on the same path as the others; a second option needs a key
  // here and a larger size.
  static constexpr std::array<std::string_view, 1> keys{"common.add_from_list"};
  return label_of(option, keys);
}

std::string panel_menu_option_label(PanelMenuOption option) {
  static constexpr std::array<std::string_view, 1> keys{"common.clear_all_settings"};
  return label_of(option, keys);
}

}  // namespace vintrelsheaf
