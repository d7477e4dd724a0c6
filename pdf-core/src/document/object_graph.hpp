#pragma once
// Whole-document graph walks: unused-object removal and the two renumberings.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "pdf_core/model.hpp"

namespace pdf_core {

// Every object key, ascending.
std::vector<ObjectRef> collect_object_ids(const PdfDocument& document);

// Every key that a chain of references reaches from `roots`, the roots included; without
// `follow_page_parents`, a page's Parent is not followed.
RefSet reachable_from(const PdfDocument& document, const std::vector<ObjectRef>& roots, bool follow_page_parents);

// Deletes the objects that no chain of references reaches from the trailer's values (direct or
// not); what the trailer's Root, Pages, Info and Encrypt name directly always stays. Returns the
// number deleted.
std::uint32_t remove_unused_objects(PdfDocument& document);

// Replaces each reference found in the map by its mapped key, and one that names a key missing
// from `present` (the document's keys before the renumbering, ascending) by null, so that it
// cannot come to name an object that now carries its number; every reference kept goes into `seen`.
void rewrite_references(PdfObject& object, const RefMap& map, const std::vector<ObjectRef>& present, RefSet& seen);

// Gives the objects the numbers 1..n by position (generations kept) and rewrites every reference
// reachable from the trailer (one to a missing object becomes null); a document already numbered
// 1..n is left untouched.
void renumber_objects(PdfDocument& document);

// Numbers the objects consecutively from `start` with generation 0: the pages first in page
// order, then the rest in ascending order of their former keys. Every reference is rewritten; a
// reference to an object that is not in the document becomes null, so it can never point at an
// object that now carries its old number.
void renumber_pages_first(PdfDocument& document, std::uint32_t start = 1);

// Replaces the references to the keys of `missing` (ascending) by null.
void null_references_to(PdfObject& object, const std::vector<ObjectRef>& missing);

// Replaces the references for which `missing` holds by null.
void null_references_if(PdfObject& object, const std::function<bool(const ObjectRef&)>& missing);

// Replaces references by their mapped keys and references without a mapping by null.
void remap_or_null(PdfObject& object, const RefMap& map);

// Replaces each reference by the key `replace` gives for it, and by null where it gives none.
void replace_references_or_null(PdfObject& object,
                                const std::function<std::optional<ObjectRef>(const ObjectRef&)>& replace);

}  // namespace pdf_core
