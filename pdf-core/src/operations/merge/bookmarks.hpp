#pragma once
// The bookmarks (document outline) of a merged document: the inputs' own outlines read flat, and
// an outline built from top-level entries per input with their children.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operations/merge/toc_page.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// One item of an input's outline: its title and its destination's position among the pages given
// to `read_outline` (0-based).
struct OutlineItem {
  std::string title;
  std::uint32_t page_index = 0;
  bool operator==(const OutlineItem&) const = default;
};

// The outline below the catalog's Outlines entry (whatever its /Type), flattened in reading order:
// an item, then its descendants, then its next sibling. Titles are decoded from PDFDocEncoding or
// UTF-16BE ("Bookmark" when there is none). Destinations are explicit arrays, named destinations
// or GoTo actions; an item whose destination page is not among `pages` is left out (its
// descendants are not). Damaged outlines give what can be read, never an error.
std::vector<OutlineItem> read_outline(const PdfDocument& document, const std::vector<ObjectRef>& pages);

// What RetainOneEntry keeps of one input with a usable outline.
struct OutlineEntry {
  std::string name;  // the input's file name
  std::vector<OutlineItem> items;
  std::uint32_t first_page = 0;  // 1-based output page of the input's first page
};

// One entry for the outline builder; `parent` is the position of its parent in the list.
struct Bookmark {
  std::string title;
  ObjectRef page;
  std::optional<std::size_t> parent;
};

// Adds the items as children of bookmark `parent`, each aimed at output page
// `pages[first_page - 1 + page_index]`.
void add_outline_children(std::vector<Bookmark>& bookmarks, const std::vector<OutlineItem>& items, std::size_t parent,
                          const std::vector<ObjectRef>& pages, std::uint32_t first_page);

// Builds the outline objects of the bookmarks (each a GoTo to [page /Fit], open) under a new root
// and sets the catalog's Outlines to it; without bookmarks nothing changes.
VoidResult attach_outline(PdfDocument& document, const std::vector<Bookmark>& bookmarks);

// Sets the catalog's Outlines to a reference to `root`.
VoidResult set_catalog_outlines(PdfDocument& document, ObjectRef root);

// The bookmark step of a merged, renumbered document: the policy's status line, then for
// OneEntry an entry per input and for RetainOneEntry an entry per input with an outline, its
// items below it. Retain and Discard are settled when the document is assembled.
VoidResult merge_bookmarks(PdfDocument& document, BookmarksPolicy policy, const std::vector<TocEntry>& entries,
                           const std::vector<OutlineEntry>& outlines, const ProgressSender& sender);

}  // namespace pdf_core
