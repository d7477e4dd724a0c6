#pragma once
// The translated label of every option value that a pick list or split button offers. Each label
// is looked up anew in the current locale, so a change of language relabels every option.

#include <string>

#include "app/base/types.hpp"
#include "pdf_core/options.hpp"

namespace vintrelsheaf {

std::string tab_label(Tab tab);
std::string pdf_version_label(pdf_core::PdfVersion version);
std::string image_quality_label(pdf_core::ImageQuality quality);
std::string rotation_angle_label(pdf_core::RotationAngle angle);
std::string toc_label(pdf_core::TocPolicy policy);
// Looks only at the kind: every page range has the same label, whatever its text.
std::string rotation_target_label(const pdf_core::RotationTarget& target);
std::string acroform_label(pdf_core::AcroFormPolicy policy);
std::string bookmarks_label(pdf_core::BookmarksPolicy policy);
std::string compression_label(pdf_core::Compression compression);
std::string pages_normalization_label(pdf_core::PagesNormalization normalization);
std::string split_after_label(SplitAfter split_after);
std::string theme_label(Theme theme);
std::string language_label(Language language);
// Auto is translated; a worker count is its decimal digits in every language.
std::string batch_concurrency_label(BatchConcurrency concurrency);
std::string add_menu_option_label(AddMenuOption option);
std::string panel_menu_option_label(PanelMenuOption option);

}  // namespace vintrelsheaf
