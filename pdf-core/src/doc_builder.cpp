/*
 * Builds new PDF documents out of pages picked from existing ones. A walk over references gathers
 * each picked page and what it needs, while the source's page tree and catalog stay behind and
 * fresh ones are attached at the end. build_from_pages does this for one source in a single step
 * and keeps the source's numbers until the final renumbering. DocBuilder takes pages from several
 * files: add_pages copies objects under new numbers and may be called repeatedly, then build
 * assembles the result and empties the builder.
 */
#include "pdf_core/doc_builder.hpp"

#include <algorithm>

#include "pdf_core/output_options.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {

namespace {

// These objects tie a document together as a whole; following one from a page would pull in
// unrelated pages, and attach_page_tree makes a new tree and catalog anyway.
bool never_copied(std::string_view type) {
  return type == "Pages" || type == "Catalog" || type == "Outlines" || type == "Outline";
}

// A fresh page tree node and catalog for `pages`, stored under the given numbers.
void attach_page_tree(PdfDocument& document, const std::vector<ObjectRef>& pages, ObjectRef tree, ObjectRef catalog) {
  PdfArray kids;
  kids.reserve(pages.size());
  for (const ObjectRef& page : pages) kids.emplace_back(page);
  document.set(tree, PdfDictionary{{"Type", PdfObject::name("Pages")},
                                   {"Count", PdfObject::integer(static_cast<std::int64_t>(pages.size()))},
                                   {"Kids", std::move(kids)}});
  document.set(catalog, PdfDictionary{{"Type", PdfObject::name("Catalog")}, {"Pages", tree}});
  // The trailer is replaced whole, which leaves Root as its only entry.
  document.trailer = PdfDictionary{{"Root", catalog}};
}

}  // namespace

// Walks depth-first from the chosen pages with an explicit stack, so deeply nested references
// cannot exhaust the call stack. The page list keeps the requested order and repeats; the object
// set holds each object once.
Result<CollectedPages> collect_page_objects(const PdfDocument& document, const std::vector<std::uint32_t>& page_numbers) {
  return guarded([&]() -> Result<CollectedPages> {
    if (page_numbers.empty()) return PdfCoreError::other("cannot build a PDF with zero pages");
    const std::vector<ObjectRef> page_map = document.page_refs();
    CollectedPages collected;
    collected.pages.reserve(page_numbers.size());
    for (std::uint32_t number : page_numbers) {
      // Page numbers are 1-based: with 5 pages, 5 reads index 4, while 0 and 6 fail.
      if (number == 0 || number > page_map.size()) {
        return PdfCoreError::invalid_page_range("page " + std::to_string(number) + " not found in source PDF");
      }
      collected.pages.push_back(page_map[number - 1]);
    }
    const RefSet selected(collected.pages.begin(), collected.pages.end());

    std::vector<ObjectRef> stack(collected.pages.rbegin(), collected.pages.rend());
    std::vector<ObjectRef> found;
    RefSet& visited = collected.objects;
    while (!stack.empty()) {
      const ObjectRef ref = stack.back();
      stack.pop_back();
      // An object can be pushed several times before it is first popped; this drops the repeats
      // and ends reference cycles.
      if (!visited.insert(ref).second) continue;
      const PdfObject* object = document.get(ref);
      if (!object) {
        // Taken out again so that the set names only objects that exist, because the callers
        // dereference the lookup of every member without a check.
        visited.erase(ref);
        continue;
      }
      const std::string_view type = object->type();
      const bool is_selected = selected.count(ref) > 0;
      // A page that was not chosen, reached through a link for instance, ends the walk here
      // instead of bringing its own content along.
      if ((type == "Page" && !is_selected) || never_copied(type)) {
        visited.erase(ref);
        continue;
      }
      found.clear();
      if (is_selected && object->is_dictionary()) {
        for (const DictEntry& entry : *object->as_dictionary()) {
          // The way up from a chosen page is not followed, as the page gets a new Parent later.
          // Other objects keep theirs in the walk.
          if (entry.key != "Parent") collect_references(entry.value, found);
        }
      } else {
        collect_references(*object, found);
      }
      for (const ObjectRef& next : found) {
        if (!visited.count(next)) stack.push_back(next);
      }
    }
    return collected;
  });
}

// Gives every repeat of a page its own object, since a page tree should list a page object once.
// For pages 3, 5, 3 the last entry becomes a newly added copy and the first two stay. The copy is
// shallow: content and resources held by reference are shared.
void separate_repeated_pages(PdfDocument& document, std::vector<ObjectRef>& pages) {
  RefSet seen;
  for (ObjectRef& page : pages) {
    if (seen.insert(page).second) continue;
    const PdfObject* original = document.get(page);
    if (!original) continue;
    PdfObject copy = *original;
    page = document.add(std::move(copy));
  }
}

Result<PdfDocument> build_from_pages(const PdfDocument& source, const std::vector<std::uint32_t>& page_numbers) {
  return guarded([&]() -> Result<PdfDocument> {
    auto collected = collect_page_objects(source, page_numbers);
    if (!collected) return collected.error();
    std::uint32_t highest = 0;
    for (const ObjectRef& ref : collected->objects) highest = std::max(highest, ref.number);

    PdfDocument document;
    document.version = source.version;
    const RefSet pages(collected->pages.begin(), collected->pages.end());
    for (const ObjectRef& ref : collected->objects) {
      if (!pages.count(ref)) document.objects.emplace(ref, *source.get(ref));
    }
    // Both numbers lie above those of all copied objects: if the highest is 40, the tree is 41 and
    // the catalog 42.
    const ObjectRef tree{highest + 1, 0};
    const ObjectRef catalog{highest + 2, 0};
    for (const ObjectRef& ref : collected->pages) {
      // A page requested twice is stored once here; separate_repeated_pages makes the further
      // copies.
      if (document.objects.count(ref)) continue;
      PdfObject page = *source.get(ref);
      if (PdfDictionary* dict = page.as_dictionary()) dict->set("Parent", tree);
      document.objects.emplace(ref, std::move(page));
    }
    // Has to cover the tree and catalog numbers, not yet stored, before separate_repeated_pages
    // adds objects.
    document.max_object_number = catalog.number;
    std::vector<ObjectRef> order = collected->pages;
    separate_repeated_pages(document, order);
    attach_page_tree(document, order, tree, catalog);
    renumber_pages_first(document);
    return document;
  });
}

DocBuilder::DocBuilder(PasswordMap passwords) : passwords_(std::move(passwords)) { document_.version = "1.5"; }

namespace {

// Every object from which a chain of references leads to a page: a walk backwards from the pages.
RefSet objects_leading_to_pages(const PdfDocument& document) {
  std::unordered_map<ObjectRef, std::vector<ObjectRef>, ObjectRefHash> referrers;
  std::vector<ObjectRef> found;
  std::vector<ObjectRef> stack;
  for (const auto& [ref, object] : document.objects) {
    found.clear();
    collect_references(object, found);
    // The edges are stored reversed, from target to referrer. If annotation 8 refers to page 5,
    // the walk from 5 reaches 8; a font that refers to no page is never reached.
    for (const ObjectRef& target : found) referrers[target].push_back(ref);
    if (object.type() == "Page") stack.push_back(ref);
  }
  RefSet reached(stack.begin(), stack.end());
  while (!stack.empty()) {
    const ObjectRef ref = stack.back();
    stack.pop_back();
    const auto it = referrers.find(ref);
    if (it == referrers.end()) continue;
    for (const ObjectRef& from : it->second) {
      if (reached.insert(from).second) stack.push_back(from);
    }
  }
  return reached;
}

}  // namespace

Result<DocBuilder::Source*> DocBuilder::source(const std::filesystem::path& path) {
  // The canonical path is the cache key, so one file named in two ways is loaded once and shares
  // its copied objects.
  const std::filesystem::path key = canonical_path(path);
  if (auto it = sources_.find(key); it != sources_.end()) return &it->second;
  auto loaded = load_document(path, lookup_password(passwords_, path));
  if (!loaded) return loaded.error();
  Source source;
  // Must run before the next line moves the document away.
  source.leads_to_pages = objects_leading_to_pages(*loaded);
  source.document = std::move(*loaded);
  return &sources_.emplace(key, std::move(source)).first->second;
}

// Works in batches of neighbouring items from the same file: A1, A2, B1, A3 makes three batches,
// and the last reuses the loaded A. Cancellation is checked between batches, and batches already
// finished stay in the builder.
VoidResult DocBuilder::add_pages(const std::vector<Item>& items, const ProgressSender& sender, const CancelToken& cancel) {
  return guarded([&]() -> VoidResult {
    std::uint64_t done = 0;
    for (std::size_t begin = 0; begin < items.size();) {
      std::size_t end = begin + 1;
      while (end < items.size() && items[end].first == items[begin].first) ++end;
      if (is_cancelled(cancel)) return PdfCoreError::cancelled();
      // Counted before the batch is read, so progress shows the full total as the last batch
      // starts.
      done += end - begin;
      send_pages_progress(sender, done, items.size());

      auto found = source(items[begin].first);
      if (!found) return found.error();
      Source& src = **found;
      std::vector<std::uint32_t> numbers;
      for (std::size_t i = begin; i < end; ++i) numbers.push_back(items[i].second);
      auto collected = collect_page_objects(src.document, numbers);
      if (!collected) return collected.error();

      std::vector<ObjectRef> sorted(collected->objects.begin(), collected->objects.end());
      std::sort(sorted.begin(), sorted.end());
      // New numbers in ascending order of the source keys; shared objects keep their first copy.
      RefMap renumbering = src.shared;
      std::vector<ObjectRef> to_copy;
      for (const ObjectRef& ref : sorted) {
        // An object that leads to a page is copied anew in each batch, because its references must
        // point to that batch's copy of the page. Others, such as fonts, can serve all batches.
        const bool shareable = !src.leads_to_pages.count(ref);
        if (shareable && src.shared.count(ref)) continue;
        // With max_number_ at 10 and keys 4, 7, 9, of which 7 is already shared as 3, key 4
        // becomes 11, 9 becomes 12 and 7 stays 3.
        const ObjectRef fresh{++max_number_, 0};
        renumbering.insert_or_assign(ref, fresh);
        if (shareable) src.shared.emplace(ref, fresh);
        to_copy.push_back(ref);
      }

      const RefSet selected(collected->pages.begin(), collected->pages.end());
      for (const ObjectRef& ref : to_copy) {
        PdfObject copy = *src.document.get(ref);
        if (selected.count(ref)) {
          // The old parent is not copied; build sets the new one.
          if (PdfDictionary* dict = copy.as_dictionary()) dict->remove("Parent");
        }
        // References to objects that were not copied (other pages, the old page tree) become
        // null rather than keep a number that a copied object may carry now.
        remap_or_null(copy, renumbering);
        objects_.insert_or_assign(renumbering.at(ref), std::move(copy));
      }
      // A page repeated within the batch puts the same number in twice, which build separates.
      for (const ObjectRef& page : collected->pages) pages_.push_back(renumbering.at(page));
      begin = end;
    }
    return {};
  });
}

// Moves the collected objects out instead of copying them, so after a successful build the builder
// is empty and another call reports that there are no pages.
Result<PdfDocument> DocBuilder::build() {
  return guarded([&]() -> Result<PdfDocument> {
    if (pages_.empty()) return PdfCoreError::other("no pages to write");
    PdfDocument document = std::move(document_);
    const RefSet pages(pages_.begin(), pages_.end());
    for (auto& [ref, object] : objects_) {
      if (pages.count(ref)) continue;
      const std::string_view type = object.type();
      if (type == "Pages" || type == "AcroForm" || type == "Outlines" || type == "Catalog" || type == "Outline") continue;
      document.objects.emplace(ref, std::move(object));
    }
    const ObjectRef tree{max_number_ + 1, 0};
    const ObjectRef catalog{max_number_ + 2, 0};
    for (const ObjectRef& ref : pages_) {
      // The first visit moved the page out of objects_, so a repeat must be skipped before that
      // entry is read again.
      if (document.objects.count(ref)) continue;
      const auto it = objects_.find(ref);
      if (it == objects_.end()) return PdfCoreError::other("missing page object " + to_string(ref));
      PdfDictionary* dict = it->second.as_dictionary();
      if (!dict) return PdfCoreError::pdf("page object " + to_string(ref) + " is not a dictionary");
      dict->set("Parent", tree);
      document.objects.emplace(ref, std::move(it->second));
    }
    document.max_object_number = catalog.number;
    std::vector<ObjectRef> order = pages_;
    separate_repeated_pages(document, order);
    attach_page_tree(document, order, tree, catalog);
    renumber_pages_first(document);
    // Runs with a token of its own; the one given to add_pages does not reach this step.
    if (auto compressed = compress_streams(document, CancelToken()); !compressed) return compressed.error();
    objects_.clear();
    pages_.clear();
    sources_.clear();
    return document;
  });
}

// Returns a copy, so changes to it do not reach the document. A reference with a missing or
// unsuitable target gives a PDF error, a direct value of another kind a general one.
Result<PdfDictionary> resolve_dictionary(const PdfDocument& document, const PdfObject& object) {
  return guarded([&]() -> Result<PdfDictionary> {
    if (const PdfDictionary* dict = object.as_dictionary()) return *dict;
    if (const auto ref = object.as_reference()) {
      const PdfObject* target = document.get(*ref);
      if (!target) return PdfCoreError::pdf("object " + to_string(*ref) + " not found");
      if (const PdfDictionary* dict = target->as_dictionary()) return *dict;
      return PdfCoreError::pdf("object " + to_string(*ref) + " is not a dictionary");
    }
    return PdfCoreError::other("expected dictionary object");
  });
}

}  // namespace pdf_core
