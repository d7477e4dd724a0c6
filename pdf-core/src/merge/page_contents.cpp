/*
 * Wraps a page's existing content between two streams and finds or creates the resource
 * dictionaries a page needs. New streams enter the document as indirect objects, while the page
 * dictionary is edited in place.
 */
#include "merge/page_contents.hpp"

#include "merge/generated_text.hpp"

namespace pdf_core {

ObjectRef add_content_stream(PdfDocument& document, std::string bytes) {
  return document.add(content_stream(std::move(bytes)));
}

void surround_contents(PdfDocument& document, PdfDictionary& page, ObjectRef before, ObjectRef after) {
  PdfArray contents{PdfObject(before)};
  if (PdfObject* own = page.get("Contents")) {
    if (own->is_reference()) {
      contents.push_back(*own);
    } else if (PdfArray* array = own->as_array()) {
      for (PdfObject& item : *array) contents.push_back(std::move(item));
    } else if (own->is_stream()) {
      // PDF requires streams to be indirect, so one held directly is moved into the document and
      // referenced.
      contents.emplace_back(document.add(std::move(*own)));
    }
  }
  contents.emplace_back(after);
  page.set("Contents", std::move(contents));
}

namespace {

// The dictionary `slot` holds or names, made in place when the slot is empty.
PdfDictionary* editable_dictionary(PdfDocument& document, PdfObject& slot) {
  if (slot.is_null()) slot = PdfDictionary{};
  PdfObject* target = document.resolve(slot);
  return target ? target->as_dictionary() : nullptr;
}

}  // namespace

// Returns null if either level resolves to something other than a dictionary. References are
// followed, so editing a Resources object shared by several pages affects them all.
PdfDictionary* page_resource_category(PdfDocument& document, PdfDictionary& page, std::string_view category) {
  if (!page.has("Resources")) page.set("Resources", PdfDictionary{});
  PdfDictionary* resources = editable_dictionary(document, *page.get("Resources"));
  if (!resources) return nullptr;
  if (!resources->has(category)) resources->set(category, PdfDictionary{});
  return editable_dictionary(document, *resources->get(category));
}

}  // namespace pdf_core
