#pragma once
// Drawing over a page's own content without being disturbed by it.

#include <string>

#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"

namespace pdf_core {

// Stores a content stream holding the bytes under the document's next free number.
ObjectRef add_content_stream(PdfDocument& document, std::string bytes);

// Sets the page's Contents to [before, its own content streams..., after]. The page's own
// content stays as it is: the streams of an array, direct or held in an object of its own, are
// listed one by one, and a direct stream is moved into an object of its own.
void surround_contents(PdfDocument& document, PdfDictionary& page, ObjectRef before, ObjectRef after);

// A resource dictionary of the page (Resources, then its `category` entry such as Font or
// XObject) that can be changed: an indirect one is changed where it lives, a missing one is made
// on the page. Fails with "invalid page Resources" or "invalid {category} resources" when that
// entry is neither a dictionary nor a reference to one.
Result<PdfDictionary*> page_resource_category(PdfDocument& document, PdfDictionary& page, std::string_view category);

}  // namespace pdf_core
