#pragma once
// What a document made of chosen pages keeps of its sources' catalogs: the optional-content
// layers (so a layer hidden in a source stays hidden) and the interactive form of the fields whose
// widgets are on the kept pages (so field values still show where a viewer draws them).

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "pdf_core/model.hpp"

namespace pdf_core {

// One source's share, every reference in it naming an object of the new document.
struct CatalogPart {
  std::optional<PdfObject> layers;           // the source's /OCProperties
  PdfDictionary form_defaults;               // the /DR, /DA, /Q, /NeedAppearances and /SigFlags of its /AcroForm
  std::vector<ObjectRef> fields;             // its /AcroForm /Fields, by the source's own keys
  std::vector<ObjectRef> calculation_order;  // its /AcroForm /CO, by the source's own keys
  bool has_form() const { return !fields.empty(); }
};

// The source keys a catalog part needs copied beside the pages: what its layers and form
// defaults refer to. `fields` and `calculation_order` stay in the source's keys: only the fields
// on the kept pages come along.
CatalogPart catalog_part_of(const PdfDocument& source);
std::vector<ObjectRef> references_of(const CatalogPart& part);

// A field object of the new document: the position of its source among the parts and its key
// there; nothing for objects that came from no source field.
using FieldOrigin = std::function<std::optional<std::pair<std::size_t, ObjectRef>>(const ObjectRef&)>;

// Ties a source's field tree together where the file links it one way only, so every operation
// finds the same fields: a kid that a field's /Kids lists without a /Parent of its own (a widget or
// a field) gets that field as its /Parent, and an /AcroForm whose /Fields is not an array gets one
// listing the fields its widgets lead up to through /Parent, in page order. A kid that is no
// annotation or field (a page, say), or a /Parent that would close a loop, is left as it is.
void mend_form_fields(PdfDocument& source, const std::vector<ObjectRef>& pages);

// Gives the catalog (already holding the new page tree) the parts' layers and a form of the
// fields whose widgets sit on `pages`: each field keeps only those kids, a field that a page
// listed twice brought in twice becomes one field with a widget per listing, and what only the
// other pages' fields needed leaves the document. The form keeps how its sources drew their
// fields (see FormDefaults::form).
void carry_catalog_parts(PdfDocument& document, const ObjectRef& catalog, const std::vector<ObjectRef>& pages,
                         const std::vector<CatalogPart>& parts, const FieldOrigin& origin);

}  // namespace pdf_core
