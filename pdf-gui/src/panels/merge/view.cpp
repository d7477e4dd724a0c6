/*
 * Lays out the Merge page from a const panel and turns changes of its controls into MergeMessage
 * values. The toolbar and table come from the file-table group and the output, status and run
 * parts from shared builders; merge_settings is the part put together here. Its rows show the
 * values held by the panel, so a choice appears once the update has stored it and the page is
 * built again.
 */
#include "panels/merge/view.hpp"

#include <utility>
#include <vector>

#include "app/base/labels.hpp"
#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/file_table_panel/view.hpp"
#include "panels/merge/update.hpp"
#include "panels/panel_view.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
namespace mm = merge_message;
using pdf_core::AcroFormPolicy;
using pdf_core::BookmarksPolicy;
using pdf_core::PagesNormalization;
using pdf_core::TocPolicy;
using Msg = MergeMessage;

// An option row takes the choices, the current value, a function that wraps a choice in its
// message, a function that labels it, and the help text. The choices are written out by hand, so a
// value added to one of these enums cannot be picked until it is listed here too.
Element<Msg> merge_settings(const MergePanel& panel) {
  // The lists set the order of the choices, not the default, which comes from MergePanel:
  // MergeFields stands second among the form policies, yet a new page starts with it. The rows are
  // built even while the section is closed.
  auto rows =
      column<Msg>(
          option_checkbox_row<Msg>(
              panel.add_blank_odd, tr("merge.add_blank_odd"),
              [](bool checked) { return Msg{mm::AddBlankOddToggled{checked}}; }, tr("merge.add_blank_odd_help")),
          option_checkbox_row<Msg>(
              panel.add_footer, tr("merge.add_footer"),
              [](bool checked) { return Msg{mm::AddFooterToggled{checked}}; }, tr("merge.add_footer_help")),
          option_row<Msg>(
              tr("merge.pages_normalization"),
              std::vector<PagesNormalization>{PagesNormalization::None, PagesNormalization::SameWidth,
                                              PagesNormalization::SameWidthOrientation},
              panel.pages_normalization,
              [](PagesNormalization value) { return Msg{mm::PagesNormalizationSelected{value}}; },
              pages_normalization_label, tr("merge.pages_normalization_help")),
          option_row<Msg>(
              tr("merge.acroforms"),
              std::vector<AcroFormPolicy>{AcroFormPolicy::MergeRenaming, AcroFormPolicy::MergeFields,
                                          AcroFormPolicy::Flatten, AcroFormPolicy::DiscardForms},
              panel.acroforms, [](AcroFormPolicy value) { return Msg{mm::AcroFormsSelected{value}}; }, acroform_label,
              tr("merge.acroforms_help")),
          option_row<Msg>(
              tr("merge.bookmarks"),
              std::vector<BookmarksPolicy>{BookmarksPolicy::Retain, BookmarksPolicy::Discard,
                                           BookmarksPolicy::OneEntry, BookmarksPolicy::RetainOneEntry},
              panel.bookmarks, [](BookmarksPolicy value) { return Msg{mm::BookmarksSelected{value}}; },
              bookmarks_label, tr("merge.bookmarks_help")),
          option_row<Msg>(
              tr("merge.toc"),
              std::vector<TocPolicy>{TocPolicy::DontGenerate, TocPolicy::FromFileNames,
                                     TocPolicy::FromDocumentTitles},
              panel.toc, [](TocPolicy value) { return Msg{mm::TocSelected{value}}; }, toc_label,
              tr("merge.toc_help")))
          .spacing(10)
          .width(Fill);
  // Only the content depends on the flag; the heading stays so that the section can be opened
  // again. The column is converted to Element<Msg> explicitly to give both arms of the conditional
  // the same type, and when the section is closed the unused column is dropped on return.
  return collapsible_section<Msg>(tr("merge.settings"), panel.show_merge_settings, Msg{mm::ToggleMergeSettings{}},
                                  panel.show_merge_settings ? Element<Msg>(std::move(rows)) : nothing_shown<Msg>());
}

}  // namespace

Element<Msg> merge_view(const MergePanel& panel) {
  std::vector<Element<Msg>> sections;
  sections.push_back(file_table_panel::toolbar<MergeTable>(panel));
  // The page total is worked out from the list at each build, so there is no stored number to keep
  // in step when rows or their page ranges change.
  sections.push_back(
      file_table_panel::table_block<MergeTable>(panel, file_table_panel::selected_page_total(panel.list)));
  sections.push_back(merge_settings(panel));
  sections.push_back(destination_section<Msg>(panel));
  // Pushed whether or not there is a status text, unlike on the Insert page, so the number of
  // sections here stays the same.
  sections.push_back(status_banner<Msg>(panel.run));
  sections.push_back(run_row<Msg>(panel.run, can_run(panel)));
  return tool_page<Msg>(std::move(sections));
}

}  // namespace vintrelsheaf
