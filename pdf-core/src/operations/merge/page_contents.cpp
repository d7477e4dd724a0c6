/*
 * Places generated streams around a page's own content and hands out resource dictionaries to add
 * entries to. The page's content bytes are not rewritten: surround_contents only builds a new
 * Contents array that lists the existing streams between the two new ones.
 */
#include "operations/merge/page_contents.hpp"

#include "operations/merge/generated_text.hpp"

namespace pdf_core {

ObjectRef add_content_stream(PdfDocument& document, std::string bytes) {
  return document.add(content_stream(std::move(bytes)));
}

void surround_contents(PdfDocument& document, PdfDictionary& page, ObjectRef before, ObjectRef after) {
  PdfArray contents{PdfObject(before)};
  if (PdfObject* own = page.get("Contents")) {
    const PdfObject* target = document.resolve(*own);
    if (const PdfArray* array = target ? target->as_array() : nullptr) {
      // Copied, not moved: an array object may be shared by other pages.
      for (const PdfObject& item : *array) contents.push_back(item);
    } else if (own->is_reference()) {
      // Only the reference is listed, so a stream used by several pages stays a single object.
      contents.push_back(*own);
    } else if (own->is_stream()) {
      // Streams in a Contents array have to be indirect objects, so a direct one gets a number
      // first.
      contents.emplace_back(document.add(std::move(*own)));
    }
  }
  contents.emplace_back(after);
  // Done last, because own points into the entry that this replaces.
  page.set("Contents", std::move(contents));
}

namespace {

// The dictionary the entry holds or names, made in place when the entry is missing or null.
PdfDictionary* editable_dictionary(PdfDocument& document, PdfDictionary& holder, std::string_view key) {
  PdfObject* slot = holder.get(key);
  if (!slot || slot->is_null()) {
    holder.set(key, PdfDictionary{});
    // Looked up again, as the first lookup may have found no entry at all.
    slot = holder.get(key);
  }
  return document.resolve_dictionary(slot);
}

}  // namespace

Result<PdfDictionary*> page_resource_category(PdfDocument& document, PdfDictionary& page, std::string_view category) {
  PdfDictionary* resources = editable_dictionary(document, page, "Resources");
  if (!resources) return PdfCoreError::other("invalid page Resources");
  PdfDictionary* entries = editable_dictionary(document, *resources, category);
  if (!entries) return PdfCoreError::other("invalid " + std::string(category) + " resources");
  return entries;
}

}  // namespace pdf_core
