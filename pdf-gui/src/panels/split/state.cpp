/*
 * Converts between a split rule and the two choices that show it, its kind and its split-after
 * value, and supplies the page's starting state.
 */
#include "panels/split/state.hpp"

namespace vintrelsheaf {

using pdf_core::SplitMode;

SplitPanel split_defaults() { return SplitPanel{}; }

SplitKind split_mode_kind(const SplitMode& mode) {
  switch (mode.kind) {
    case SplitMode::Kind::PageNumbers: return SplitKind::PageNumbers;
    case SplitMode::Kind::AfterEveryNPages: return SplitKind::EveryN;
    case SplitMode::Kind::EveryPage:
    case SplitMode::Kind::EvenPages:
    case SplitMode::Kind::OddPages: break;
  }
  return SplitKind::SplitAfter;
}

SplitAfter split_after_of(const SplitMode& mode) {
  if (mode.kind == SplitMode::Kind::EvenPages) return SplitAfter::EvenPages;
  if (mode.kind == SplitMode::Kind::OddPages) return SplitAfter::OddPages;
  // A page-number or every-n rule has no split-after value, so going from even pages to page
  // numbers and back ends at every page.
  return SplitAfter::EveryPage;
}

SplitMode split_after_mode(SplitAfter value) {
  switch (value) {
    case SplitAfter::EvenPages: return SplitMode::even_pages();
    case SplitAfter::OddPages: return SplitMode::odd_pages();
    case SplitAfter::EveryPage: break;
  }
  return SplitMode::every_page();
}

}  // namespace vintrelsheaf
