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

bool is_file_attachment(const PdfDocument& document, const PdfObject& annotation) {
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

}  // namespace

std::uint32_t remove_metadata(PdfDocument& document) {
  std::uint32_t removed = 0;
  if (const PdfObject* info = document.trailer.get("Info")) {
    const std::optional<ObjectRef> ref = info->as_reference();
    document.trailer.remove("Info");
    ++removed;
    const PdfObject* object = ref ? document.get(*ref) : nullptr;
    if (object && object->is_dictionary()) {
      const std::string_view type = object->as_dictionary()->type();
      if (type != "Page" && type != "Catalog" && type != "Pages") removed += document.objects.erase(*ref) ? 1 : 0;
    }
  }
  if (PdfDictionary* catalog = catalog_of(document)) {
    if (const std::optional<ObjectRef> metadata = catalog->get_reference("Metadata")) {
      removed += document.objects.erase(*metadata) ? 1 : 0;
      catalog->remove("Metadata");
      ++removed;
    }
  }
  for (const ObjectRef& ref : collect_object_ids(document)) {
    PdfObject* object = document.get(ref);
    PdfDictionary* dict = object ? object->dictionary_of() : nullptr;
    if (dict && dict->remove("Metadata")) ++removed;
  }
  return removed;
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
