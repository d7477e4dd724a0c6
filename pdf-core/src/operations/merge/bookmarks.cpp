/*
 * Reads an outline into a flat list of titles and page positions, and builds a new outline tree
 * from a list of bookmarks. `read_outline` works on a source document, and its items later come
 * back to `merge_bookmarks` inside the outline entries. There they are placed below their input's
 * own bookmark by `add_outline_children`, which turns page positions into page references, and
 * `attach_outline` writes the result as linked objects. Bookmarks refer to their parents by
 * position in one shared vector, so a parent has to be pushed before its children.
 */
#include <map>
#include <unordered_map>

#include "document/destinations.hpp"
#include "document/object_graph.hpp"
#include "operations/merge/bookmarks.hpp"
#include "operations/merge/text_string.hpp"

namespace pdf_core {

namespace {

// A bound on the items read from one outline, against files built to make readers loop.
constexpr std::size_t max_outline_items = 1 << 20;

std::string item_title(const PdfDocument& document, const PdfDictionary& item) {
  return string_or_name_text(document, item.get("Title")).value_or("Bookmark");
}

// The page an explicit or named destination leads to.
std::optional<ObjectRef> destination_page(const PdfDocument& document, const PdfObject* destination,
                                          const NamedDestinations& named) {
  const PdfArray* array = explicit_destination(document, destination, named);
  // A destination array whose first element is not a reference, such as a plain page number, gives
  // no page.
  return array && !array->empty() ? array->front().as_reference() : std::nullopt;
}

std::optional<ObjectRef> item_page(const PdfDocument& document, const PdfDictionary& item,
                                   const NamedDestinations& named) {
  // An item with a Dest is judged by it alone: when that leads to no page, the action in A is not
  // tried.
  if (const PdfObject* dest = item.get("Dest")) return destination_page(document, dest, named);
  const PdfDictionary* action = dictionary_or_stream_at(document, item.get("A"));
  if (!action || action->get_name("S") != "GoTo") return std::nullopt;
  return destination_page(document, action->get("D"), named);
}

}  // namespace

std::vector<OutlineItem> read_outline(const PdfDocument& document, const std::vector<ObjectRef>& pages) {
  std::vector<OutlineItem> items;
  const PdfDictionary* catalog = document.catalog();
  const PdfDictionary* root = catalog ? dictionary_or_stream_at(document, catalog->get("Outlines")) : nullptr;
  if (!root) return items;
  std::unordered_map<ObjectRef, std::uint32_t, ObjectRefHash> page_index;
  // `emplace` keeps the first entry, so a page listed twice maps to its earlier position.
  for (std::size_t i = 0; i < pages.size(); ++i) page_index.emplace(pages[i], static_cast<std::uint32_t>(i));

  const NamedDestinations named(document);
  RefSet seen;
  std::vector<ObjectRef> pending;  // next siblings of the items being descended into
  std::optional<ObjectRef> current = root->get_reference("First");
  std::size_t visited = 0;
  // A depth-first walk with its own stack instead of recursion, so deep nesting cannot exhaust the
  // call stack. If A has child B and next sibling C, C is pushed, B is read, and C is popped once
  // B's chain ends: A, B, C. Reaching the bound returns what was gathered so far.
  while (visited < max_outline_items) {
    if (!current) {
      if (pending.empty()) break;
      current = pending.back();
      pending.pop_back();
    }
    const ObjectRef ref = *current;
    current.reset();
    // An object is taken once, which ends loops through Next or First. `current` is already empty
    // here, so a repeated or unreadable item ends its chain and the walk resumes from `pending`.
    if (!seen.insert(ref).second) continue;
    const PdfDictionary* item = document.get_dictionary(ref);
    if (!item) continue;
    ++visited;
    // An item without a usable page is only left out of the result; the walk still goes on to its
    // children and siblings below.
    if (const auto page = item_page(document, *item, named)) {
      if (const auto it = page_index.find(*page); it != page_index.end()) {
        items.push_back({item_title(document, *item), it->second});
      }
    }
    const std::optional<ObjectRef> next = item->get_reference("Next");
    if (const auto first = item->get_reference("First")) {
      if (next) pending.push_back(*next);
      current = first;
    } else {
      current = next;
    }
  }
  return items;
}

void add_outline_children(std::vector<Bookmark>& bookmarks, const std::vector<OutlineItem>& items, std::size_t parent,
                          const std::vector<ObjectRef>& pages, std::uint32_t first_page) {
  for (const OutlineItem& item : items) {
    // With `first_page` 4 and `page_index` 2 the position is 5, the sixth output page. For
    // `first_page` 0 the unsigned subtraction would wrap, so the next line tests for it before the
    // position is used.
    const std::size_t position = std::size_t{first_page} - 1 + item.page_index;
    if (first_page == 0 || position >= pages.size()) continue;
    bookmarks.push_back({item.title, pages[position], parent});
  }
}

VoidResult set_catalog_outlines(PdfDocument& document, ObjectRef root) {
  PdfDictionary* catalog = document.catalog();
  if (!catalog) return PdfCoreError::pdf("catalog not found or not a dictionary");
  catalog->set("Outlines", root);
  return {};
}

VoidResult attach_outline(PdfDocument& document, const std::vector<Bookmark>& bookmarks) {
  if (bookmarks.empty()) return {};
  const ObjectRef root{document.objects.max_number() + 1, 0};
  // Object numbers are worked out before anything is stored, so items can link to siblings and
  // children not yet written. With a highest number of 100 the root is 101 and bookmark 0 is 102.
  // No other object may be added to the document until all of these are set, or the numbers would
  // collide.
  auto number_of = [&](std::size_t i) { return ObjectRef{root.number + 1 + static_cast<std::uint32_t>(i), 0}; };

  std::vector<std::vector<std::size_t>> children(bookmarks.size());
  std::vector<std::size_t> top;
  for (std::size_t i = 0; i < bookmarks.size(); ++i) {
    // Only a parent standing earlier in the list counts; any other bookmark goes to the top level.
    // This rules out cycles.
    const auto parent = bookmarks[i].parent;
    (parent && *parent < i ? children[*parent] : top).push_back(i);
  }
  // Every item is open, so a parent's Count is the number of its descendants.
  std::vector<std::int64_t> descendants(bookmarks.size(), 0);
  // Children have higher positions than their parent, so going backwards finds their totals
  // already final. For bookmark 0 with children 1 and 2, both leaves, `descendants[0]` becomes 2.
  for (std::size_t i = bookmarks.size(); i-- > 0;) {
    for (std::size_t child : children[i]) descendants[i] += 1 + descendants[child];
  }

  auto link_siblings = [&](const std::vector<std::size_t>& siblings, ObjectRef parent) {
    for (std::size_t k = 0; k < siblings.size(); ++k) {
      const std::size_t i = siblings[k];
      const Bookmark& bookmark = bookmarks[i];
      PdfDictionary item{{"Title", PdfObject::string(encode_text_string(bookmark.title))}, {"Parent", parent}};
      if (k > 0) item.set("Prev", number_of(siblings[k - 1]));
      if (k + 1 < siblings.size()) item.set("Next", number_of(siblings[k + 1]));
      if (!children[i].empty()) {
        item.set("First", number_of(children[i].front()));
        item.set("Last", number_of(children[i].back()));
        item.set("Count", PdfObject::integer(descendants[i]));
      }
      item.set("A", PdfDictionary{{"S", PdfObject::name("GoTo")},
                                  {"D", PdfArray{PdfObject(bookmark.page), PdfObject::name("Fit")}}});
      item.set("C", PdfArray{PdfObject::integer(0), PdfObject::integer(0), PdfObject::integer(0)});
      item.set("F", PdfObject::integer(0));
      document.set(number_of(i), std::move(item));
    }
  };
  link_siblings(top, root);
  for (std::size_t i = 0; i < bookmarks.size(); ++i) link_siblings(children[i], number_of(i));

  // The root's Count takes in the top-level items as well as their descendants: 3 for one item
  // with two leaves below it.
  std::int64_t visible = 0;
  for (std::size_t i : top) visible += 1 + descendants[i];
  PdfDictionary outline;
  if (!top.empty()) {
    outline.set("First", number_of(top.front()));
    outline.set("Last", number_of(top.back()));
  }
  outline.set("Count", PdfObject::integer(visible));
  document.set(root, std::move(outline));
  return set_catalog_outlines(document, root);
}

VoidResult merge_bookmarks(PdfDocument& document, BookmarksPolicy policy, const std::vector<TocEntry>& entries,
                           const std::vector<OutlineEntry>& outlines, const ProgressSender& sender) {
  switch (policy) {
    case BookmarksPolicy::Retain: send_status_text(sender, "Merging bookmarks…"); return {};
    case BookmarksPolicy::Discard: send_status_text(sender, "Discarding bookmarks…"); return {};
    case BookmarksPolicy::OneEntry: send_status_text(sender, "Building bookmark tree…"); break;
    case BookmarksPolicy::RetainOneEntry: send_status_text(sender, "Merging bookmarks…"); break;
  }
  const std::vector<ObjectRef> pages = document.page_refs();
  // Turns a 1-based page number into a page reference; 0 or a number past the last page gives
  // nothing, and the callers below then skip that input.
  auto page_at = [&](std::uint32_t first_page) -> std::optional<ObjectRef> {
    if (first_page == 0 || first_page > pages.size()) return std::nullopt;
    return pages[first_page - 1];
  };
  std::vector<Bookmark> bookmarks;
  if (policy == BookmarksPolicy::OneEntry) {
    for (const TocEntry& entry : entries) {
      if (const auto page = page_at(entry.first_page)) bookmarks.push_back({entry.name, *page, std::nullopt});
    }
  } else {
    for (const OutlineEntry& entry : outlines) {
      const auto page = page_at(entry.first_page);
      if (!page) continue;
      bookmarks.push_back({entry.name, *page, std::nullopt});
      // The bookmark just pushed is the parent. Its position is passed as a value, so it stays
      // right while the call grows the vector. All items become direct children of it, whatever
      // their depth in the input.
      add_outline_children(bookmarks, entry.items, bookmarks.size() - 1, pages, entry.first_page);
    }
  }
  return attach_outline(document, bookmarks);
}

}  // namespace pdf_core
