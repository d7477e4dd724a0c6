#include "operations/optimize/removal.hpp"

#include "document/object_graph.hpp"

namespace pdf_core {

namespace {

// The page dictionaries in page order; a page that cannot be fetched is passed as null.
template <class Visit>
Result<std::uint32_t> for_each_page(PdfDocument& document, const ProgressSender& sender, const CancelToken& cancel,
                                    Visit&& visit) {
  const std::vector<ObjectRef> pages = document.page_refs();
  std::uint32_t removed = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (is_cancelled(cancel)) return PdfCoreError::cancelled();
    send_pages_progress(sender, i + 1, pages.size());
    if (PdfDictionary* dict = document.get_dictionary(pages[i])) removed += visit(*dict);
  }
  return removed;
}

// The catalog, when the trailer's Root is a reference to an existing dictionary.
PdfDictionary* catalog_of(PdfDocument& document) {
  const std::optional<ObjectRef> root = document.trailer.get_reference("Root");
  return root ? document.get_dictionary(*root) : nullptr;
}

// A page, a node of the page tree or the catalog: a loaded document types every page and node,
// while its catalog may carry no type.
bool is_document_structure(const PdfDocument& document, const PdfObject& value) {
  const std::optional<ObjectRef> ref = value.as_reference();
  if (ref && ref == document.catalog_ref()) return true;
  const PdfDictionary* dict = document.resolve_dictionary(&value);
  const std::string_view type = dict ? dict->type() : std::string_view();
  return type == "Page" || type == "Pages" || type == "Catalog";
}

// An annotation that attaches a file; an array that a page's Annots shares with the page tree
// lists pages there, which stay whatever they say they are.
bool is_file_attachment(const PdfDocument& document, const PdfObject& annotation) {
  if (is_document_structure(document, annotation)) return false;
  const PdfDictionary* dict = document.resolve_dictionary(&annotation);
  return dict && dict->get_name("Subtype") == "FileAttachment";
}

// Takes the FileAttachment annotations out of a page's Annots array (direct or not).
std::uint32_t remove_file_attachment_annotations(PdfDocument& document, PdfDictionary& page) {
  PdfObject* annots = page.get("Annots");
  if (!annots) return 0;
  PdfObject* target = annots->is_reference() ? document.get(*annots->as_reference()) : annots;
  PdfArray* array = target ? target->as_array() : nullptr;
  if (!array) return 0;
  PdfArray kept;
  kept.reserve(array->size());
  for (PdfObject& annotation : *array) {
    if (!is_file_attachment(document, annotation)) kept.push_back(std::move(annotation));
  }
  const auto removed = static_cast<std::uint32_t>(array->size() - kept.size());
  *array = std::move(kept);
  return removed;
}

// A stream of metadata: typed so, or untyped as some writers leave it.
bool is_metadata_stream(const PdfObject* object) {
  return object && object->is_stream() && (object->type().empty() || object->type() == "Metadata");
}

// Deletes those of `named` (objects that removed entries named) that nothing the document keeps
// still reaches from its trailer; returns how many it deleted.
std::uint32_t delete_unless_needed(PdfDocument& document, const std::vector<ObjectRef>& named) {
  if (named.empty()) return 0;
  std::vector<ObjectRef> roots;
  for (const DictEntry& entry : document.trailer) collect_references(entry.value, roots);
  const RefSet reached = reachable_from(document, roots, true);
  std::uint32_t deleted = 0;
  for (const ObjectRef& ref : named) {
    if (!reached.count(ref)) deleted += document.objects.erase(ref) ? 1 : 0;
  }
  return deleted;
}

}  // namespace

std::uint32_t remove_metadata(PdfDocument& document) {
  std::uint32_t removed = 0;
  // What the document information and the catalog's metadata name is deleted last, and only
  // when nothing kept needs it: a careless or hostile writer may name a page, the page tree or
  // the catalog there, or something those use.
  std::vector<ObjectRef> named;
  if (const PdfObject* info = document.trailer.get("Info")) {
    const std::optional<ObjectRef> ref = info->as_reference();
    document.trailer.remove("Info");
    ++removed;
    const PdfObject* object = ref ? document.get(*ref) : nullptr;
    if (object && object->is_dictionary()) {
      const std::string_view type = object->as_dictionary()->type();
      if (type != "Page" && type != "Catalog" && type != "Pages") named.push_back(*ref);
    }
  }
  if (PdfDictionary* catalog = catalog_of(document)) {
    if (const std::optional<ObjectRef> metadata = catalog->get_reference("Metadata")) {
      if (is_metadata_stream(document.get(*metadata))) named.push_back(*metadata);
      catalog->remove("Metadata");
      ++removed;
    }
  }
  for (const ObjectRef& ref : collect_object_ids(document)) {
    PdfObject* object = document.get(ref);
    PdfDictionary* dict = object ? object->dictionary_of() : nullptr;
    if (dict && dict->remove("Metadata")) ++removed;
  }
  return removed + delete_unless_needed(document, named);
}

Result<std::uint32_t> remove_annotations(PdfDocument& document, const ProgressSender& sender,
                                         const CancelToken& cancel) {
  return for_each_page(document, sender, cancel, [](PdfDictionary& page) { return page.remove("Annots") ? 1u : 0u; });
}

Result<std::uint32_t> remove_forms(PdfDocument& document, const ProgressSender& sender, const CancelToken& cancel) {
  std::uint32_t removed = 0;
  if (PdfDictionary* catalog = catalog_of(document); catalog && catalog->remove("AcroForm")) ++removed;
  Result<std::uint32_t> pages =
      for_each_page(document, sender, cancel, [](PdfDictionary& page) { return page.remove("AA") ? 1u : 0u; });
  if (!pages) return pages;
  return removed + *pages;
}

Result<std::uint32_t> remove_attachments(PdfDocument& document, const ProgressSender& sender,
                                         const CancelToken& cancel) {
  std::uint32_t removed = 0;
  if (PdfDictionary* catalog = catalog_of(document)) {
    PdfDictionary* names = nullptr;
    if (PdfObject* value = catalog->get("Names")) {
      if (const auto ref = value->as_reference()) {
        names = document.get_dictionary(*ref);
      } else {
        names = value->as_dictionary();
      }
    }
    if (names && names->remove("EmbeddedFiles")) ++removed;
    // Files associated with the document as a whole are attachments too.
    if (catalog->remove("AF")) ++removed;
  }
  Result<std::uint32_t> pages = for_each_page(document, sender, cancel, [&](PdfDictionary& page) {
    std::uint32_t count = page.remove("AF") ? 1u : 0u;
    // An attachment annotation keeps its file reachable (and shows a pin for it) on its own.
    return count + remove_file_attachment_annotations(document, page);
  });
  if (!pages) return pages;
  return removed + *pages;
}

}  // namespace pdf_core
