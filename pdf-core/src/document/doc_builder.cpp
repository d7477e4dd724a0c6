#include "pdf_core/doc_builder.hpp"

#include <algorithm>

#include "document/carried_catalog.hpp"
#include "document/destinations.hpp"
#include "document/object_graph.hpp"
#include "document/output_options.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {

namespace {

// The generation of the stand-ins for pages of a later group: no object of a new document has it.
constexpr std::uint16_t stand_in_generation = 0xFFFF;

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
  document.trailer = PdfDictionary{{"Root", catalog}};
}

// Adds to `visited` every object that a chosen page needs and `stack` leads to: never the page
// tree, the catalog, the outline or a page that is not among `selected`, and not what a selected
// page's Parent leads to. Missing objects are left out.
void collect_reachable(const PdfDocument& document, std::vector<ObjectRef> stack, const RefSet& selected,
                       RefSet& visited) {
  std::vector<ObjectRef> found;
  while (!stack.empty()) {
    const ObjectRef ref = stack.back();
    stack.pop_back();
    if (!visited.insert(ref).second) continue;
    const PdfObject* object = document.get(ref);
    if (!object) {
      visited.erase(ref);
      continue;
    }
    const std::string_view type = object->type();
    const bool is_selected = selected.count(ref) > 0;
    // A selected page is copied whatever it calls itself: the page tree walk made it a page.
    if (!is_selected && (type == "Page" || never_copied(type))) {
      visited.erase(ref);
      continue;
    }
    found.clear();
    if (is_selected && object->is_dictionary()) {
      for (const DictEntry& entry : *object->as_dictionary()) {
        if (entry.key != "Parent") collect_references(entry.value, found);
      }
    } else {
      collect_references(*object, found);
    }
    for (const ObjectRef& next : found) {
      if (!visited.count(next)) stack.push_back(next);
    }
  }
}

// Settles the destinations of a document made of chosen pages, once its catalog is whole: none
// may lead to a page left out, nor by a name, since the document keeps no names. The renumbering
// that comes next would make their pages null.
void settle_destinations(PdfDocument& document) {
  if (drop_destinations_outside(document, UndefinedNames::Go)) remove_unused_objects(document);
}

}  // namespace

Result<CollectedPages> collect_page_objects(const PdfDocument& document,
                                            const std::vector<std::uint32_t>& page_numbers) {
  return guarded(
      [&]() -> Result<CollectedPages> { return collect_page_objects(document, document.page_refs(), page_numbers); });
}

Result<CollectedPages> collect_page_objects(const PdfDocument& document, const std::vector<ObjectRef>& page_map,
                                            const std::vector<std::uint32_t>& page_numbers) {
  return guarded([&]() -> Result<CollectedPages> {
    if (page_numbers.empty()) return PdfCoreError::other("cannot build a PDF with zero pages");
    CollectedPages collected;
    collected.pages.reserve(page_numbers.size());
    for (std::uint32_t number : page_numbers) {
      if (number == 0 || number > page_map.size()) {
        return PdfCoreError::invalid_page_range("page " + std::to_string(number) + " not found in source PDF");
      }
      collected.pages.push_back(page_map[number - 1]);
    }
    const RefSet selected(collected.pages.begin(), collected.pages.end());
    collect_reachable(document, std::vector<ObjectRef>(collected.pages.rbegin(), collected.pages.rend()), selected,
                      collected.objects);
    return collected;
  });
}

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
    return build_from_pages(source, source.page_refs(), NamedDestinations(source), page_numbers);
  });
}

namespace {

// The objects `build_from_pages` copies, and the catalog part it carries.
Result<CollectedPages> collect_built_objects(const PdfDocument& source, const std::vector<ObjectRef>& page_map,
                                             const std::vector<std::uint32_t>& page_numbers,
                                             const CatalogPart& part) {
  auto collected = collect_page_objects(source, page_map, page_numbers);
  if (!collected) return collected.error();
  const RefSet pages(collected->pages.begin(), collected->pages.end());
  collect_reachable(source, references_of(part), pages, collected->objects);
  return collected;
}

}  // namespace

Result<CollectedPages> collect_built_objects(const PdfDocument& source, const std::vector<ObjectRef>& page_map,
                                             const std::vector<std::uint32_t>& page_numbers) {
  return guarded([&]() -> Result<CollectedPages> {
    return collect_built_objects(source, page_map, page_numbers, catalog_part_of(source));
  });
}

Result<PdfDocument> build_from_pages(const PdfDocument& source, const std::vector<ObjectRef>& page_map,
                                     const NamedDestinations& names, const std::vector<std::uint32_t>& page_numbers) {
  return guarded([&]() -> Result<PdfDocument> {
    const CatalogPart part = catalog_part_of(source);
    auto collected = collect_built_objects(source, page_map, page_numbers, part);
    if (!collected) return collected.error();
    const RefSet pages(collected->pages.begin(), collected->pages.end());
    // The new page tree and catalog are numbered above every object of the source, so that no
    // reference the copies hold to one that stays behind (another page, the old page tree) can
    // name them; such references turn into null when the document is renumbered below.
    std::uint32_t highest = source.objects.max_number();
    for (const ObjectRef& ref : collected->objects) highest = std::max(highest, ref.number);

    PdfDocument document;
    document.version = source.version;
    for (const ObjectRef& ref : collected->objects) {
      if (!pages.count(ref)) document.objects.emplace(ref, *source.get(ref));
    }
    const ObjectRef tree{highest + 1, 0};
    const ObjectRef catalog{highest + 2, 0};
    for (const ObjectRef& ref : collected->pages) {
      if (document.objects.count(ref)) continue;
      PdfObject page = *source.get(ref);
      if (PdfDictionary* dict = page.as_dictionary()) dict->set("Parent", tree);
      document.objects.emplace(ref, std::move(page));
    }
    // The copies keep the source's keys until the renumbering below, so the source tells what
    // their names mean.
    for (auto& [ref, object] : document.objects) make_destinations_explicit(object, source, names);
    document.objects.take_numbers_up_to(catalog.number);
    std::vector<ObjectRef> order = collected->pages;
    separate_repeated_pages(document, order);
    attach_page_tree(document, order, tree, catalog);
    carry_catalog_parts(document, catalog, order, {part}, [](const ObjectRef& ref) {
      return std::optional(std::pair<std::size_t, ObjectRef>{0, ref});
    });
    settle_destinations(document);
    renumber_pages_first(document);
    return document;
  });
}

DocBuilder::DocBuilder(PasswordMap passwords) : passwords_(std::move(passwords)) { document_.version = "1.5"; }

namespace {

// Every object from which a chain of references leads to a page: a walk backwards from the pages.
// A field's Kids do not count: a field is imported once per source and shared by its widgets of
// every import, and the kids it keeps are chosen when the document is built.
RefSet objects_leading_to_pages(const PdfDocument& document) {
  std::unordered_map<ObjectRef, std::vector<ObjectRef>, ObjectRefHash> referrers;
  std::vector<ObjectRef> found;
  std::vector<ObjectRef> stack;
  for (const auto& [ref, object] : document.objects) {
    found.clear();
    if (const PdfDictionary* dict = object.as_dictionary()) {
      for (const DictEntry& entry : *dict) {
        if (entry.key != "Kids") collect_references(entry.value, found);
      }
    } else {
      collect_references(object, found);
    }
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
  const std::filesystem::path key = canonical_path(path);
  if (auto it = sources_.find(key); it != sources_.end()) return &it->second;
  auto loaded = load_document(path, lookup_password(passwords_, path));
  if (!loaded) return loaded.error();
  Source source;
  source.index = source_order_.size();
  source_order_.push_back(key);
  source.page_map = loaded->page_refs();
  mend_form_fields(*loaded, source.page_map);
  source.leads_to_pages = objects_leading_to_pages(*loaded);
  source.pages = RefSet(source.page_map.begin(), source.page_map.end());
  source.document = std::move(*loaded);
  Source& placed = sources_.emplace(key, std::move(source)).first->second;
  // Read where the document stays, since the names are its own values.
  placed.names = std::make_shared<const NamedDestinations>(placed.document);
  return &placed;
}

ObjectRef DocBuilder::stand_in(Source& src, const ObjectRef& page) {
  const ObjectRef next{static_cast<std::uint32_t>(stand_in_pages_.size() + 1), stand_in_generation};
  const auto [it, added] = src.stand_ins.emplace(page, next);
  if (added) stand_in_pages_.emplace_back(&src, page);
  return it->second;
}

void DocBuilder::settle_stand_ins(PdfDocument& document) const {
  if (stand_in_pages_.empty()) return;
  RefMap copies;
  for (std::size_t i = 0; i < stand_in_pages_.size(); ++i) {
    const auto& [src, page] = stand_in_pages_[i];
    const auto copy = src->copies.find(page);
    if (copy != src->copies.end())
      copies.emplace(ObjectRef{static_cast<std::uint32_t>(i + 1), stand_in_generation}, copy->second);
  }
  for (auto& [ref, object] : document.objects) {
    replace_references_or_null(object, [&](const ObjectRef& target) -> std::optional<ObjectRef> {
      if (target.generation != stand_in_generation) return target;
      const auto it = copies.find(target);
      return it == copies.end() ? std::nullopt : std::optional(it->second);
    });
  }
}

RefMap DocBuilder::import_objects(Source& src, const RefSet& objects, const RefSet& selected) {
  std::vector<ObjectRef> sorted(objects.begin(), objects.end());
  std::sort(sorted.begin(), sorted.end());
  // New numbers in ascending order of the source keys; shared objects keep their first copy.
  // The copied objects refer only to collected ones, so the map needs no other entries and
  // stays as small as the group.
  RefMap renumbering;
  renumbering.reserve(sorted.size());
  std::vector<std::pair<ObjectRef, ObjectRef>> to_copy;  // source key, new key
  for (const ObjectRef& ref : sorted) {
    const bool shareable = !src.leads_to_pages.count(ref);
    if (shareable) {
      if (const auto it = src.shared.find(ref); it != src.shared.end()) {
        renumbering.emplace(ref, it->second);
        continue;
      }
    }
    const ObjectRef fresh{++max_number_, 0};
    renumbering.insert_or_assign(ref, fresh);
    if (shareable) src.shared.emplace(ref, fresh);
    to_copy.emplace_back(ref, fresh);
  }

  for (const auto& [ref, fresh] : to_copy) {
    PdfObject copy = *src.document.get(ref);
    make_destinations_explicit(copy, src.document, *src.names);
    if (PdfDictionary* dict = copy.as_dictionary()) {
      if (selected.count(ref)) dict->remove("Parent");
      if (dict->has("T") || dict->has("FT")) field_origins_.emplace(fresh, std::pair{src.index, ref});
    }
    // References to objects that were not copied (the old page tree) become null rather than
    // keep a number that a copied object may carry now. One to a page of another group (a link
    // to it, say) names a stand-in for its first copy, which may come in a later group.
    replace_references_or_null(copy, [&](const ObjectRef& target) -> std::optional<ObjectRef> {
      if (const auto it = renumbering.find(target); it != renumbering.end()) return it->second;
      if (!src.pages.count(target)) return std::nullopt;
      return stand_in(src, target);
    });
    objects_.insert_or_assign(fresh, std::move(copy));
  }
  return renumbering;
}

CatalogPart DocBuilder::import_catalog_part(Source& src) {
  CatalogPart part = catalog_part_of(src.document);
  RefSet needed;
  collect_reachable(src.document, references_of(part), RefSet(), needed);
  const RefMap renumbering = import_objects(src, needed, RefSet());
  if (part.layers) remap_or_null(*part.layers, renumbering);
  PdfObject defaults(std::move(part.form_defaults));
  remap_or_null(defaults, renumbering);
  part.form_defaults = std::move(*defaults.as_dictionary());
  return part;
}

VoidResult DocBuilder::add_pages(const std::vector<Item>& items, const ProgressSender& sender,
                                 const CancelToken& cancel) {
  return guarded([&]() -> VoidResult {
    std::uint64_t done = 0;
    for (std::size_t begin = 0; begin < items.size();) {
      std::size_t end = begin + 1;
      while (end < items.size() && items[end].first == items[begin].first) ++end;
      if (is_cancelled(cancel)) return PdfCoreError::cancelled();
      done += end - begin;
      send_pages_progress(sender, done, items.size());

      auto found = source(items[begin].first);
      if (!found) return found.error();
      Source& src = **found;
      std::vector<std::uint32_t> numbers;
      for (std::size_t i = begin; i < end; ++i) numbers.push_back(items[i].second);
      auto collected = collect_page_objects(src.document, src.page_map, numbers);
      if (!collected) return collected.error();

      const RefSet selected(collected->pages.begin(), collected->pages.end());
      const RefMap renumbering = import_objects(src, collected->objects, selected);
      for (const ObjectRef& page : collected->pages) {
        const auto copied = renumbering.find(page);
        if (copied == renumbering.end()) {
          return PdfCoreError::pdf("page " + to_string(page) + " of " + display(items[begin].first) +
                                   " could not be copied");
        }
        pages_.push_back(copied->second);
        src.copies.emplace(page, copied->second);
      }
      begin = end;
    }
    return {};
  });
}

Result<PdfDocument> DocBuilder::build() {
  return guarded([&]() -> Result<PdfDocument> {
    if (pages_.empty()) return PdfCoreError::other("no pages to write");
    std::vector<CatalogPart> parts;
    for (const std::filesystem::path& key : source_order_) parts.push_back(import_catalog_part(sources_.at(key)));
    PdfDocument document = std::move(document_);
    const RefSet pages(pages_.begin(), pages_.end());
    for (auto& [ref, object] : objects_) {
      if (pages.count(ref)) continue;
      const std::string_view type = object.type();
      if (type == "Pages" || type == "AcroForm" || type == "Outlines" || type == "Catalog" || type == "Outline")
        continue;
      document.objects.emplace(ref, std::move(object));
    }
    const ObjectRef tree{max_number_ + 1, 0};
    const ObjectRef catalog{max_number_ + 2, 0};
    for (const ObjectRef& ref : pages_) {
      if (document.objects.count(ref)) continue;
      const auto it = objects_.find(ref);
      if (it == objects_.end()) return PdfCoreError::other("missing page object " + to_string(ref));
      PdfDictionary* dict = it->second.as_dictionary();
      if (!dict) return PdfCoreError::pdf("page object " + to_string(ref) + " is not a dictionary");
      dict->set("Parent", tree);
      document.objects.emplace(ref, std::move(it->second));
    }
    settle_stand_ins(document);
    document.objects.take_numbers_up_to(catalog.number);
    std::vector<ObjectRef> order = pages_;
    separate_repeated_pages(document, order);
    attach_page_tree(document, order, tree, catalog);
    carry_catalog_parts(document, catalog, order, parts, [&](const ObjectRef& ref) {
      const auto it = field_origins_.find(ref);
      return it == field_origins_.end() ? std::nullopt : std::optional(it->second);
    });
    settle_destinations(document);
    renumber_pages_first(document);
    if (auto compressed = compress_streams(document, CancelToken()); !compressed) return compressed.error();
    objects_.clear();
    pages_.clear();
    sources_.clear();
    source_order_.clear();
    field_origins_.clear();
    stand_in_pages_.clear();
    return document;
  });
}

}  // namespace pdf_core
