#pragma once
// Page boxes as a merge reads them, and page-width normalisation: every page of a document scaled,
// content and all, to the width of its first page.

#include <cstdint>

#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"

namespace pdf_core {

// A box with its lower-left corner and its size; corners stored the other way round are put in
// order.
struct PageBox {
  double llx = 0;
  double lly = 0;
  double width = 0;
  double height = 0;
  bool operator==(const PageBox&) const = default;
};

// An integer or a real, following a reference; else "invalid numeric value in MediaBox".
Result<double> media_box_number(const PdfDocument& document, const PdfObject& value);

// The page's MediaBox, its own or inherited through Parent, following references: "page missing
// MediaBox" when there is none, "invalid MediaBox" when it is not an array of four numbers.
Result<PageBox> read_media_box(const PdfDocument& document, const PdfDictionary& page);

// The part of the page a viewer shows: the CropBox within the MediaBox, or the MediaBox.
Result<PageBox> read_visible_box(const PdfDocument& document, const PdfDictionary& page);

// The page's Rotate (own or inherited), 0 when absent or not an integer.
std::int64_t page_rotation(const PdfDocument& document, const PdfDictionary& page);

// True for rotations of 90 or 270 degrees (modulo 360, negative ones too).
bool is_quarter_turned(std::int64_t rotation);

// Scales every page of the document, about its lower-left corner, so that its width (with
// `orientation`, its width as displayed after Rotate) equals the first page's: the MediaBox and
// the other page boxes, the content and the annotation rectangles alike. Pages of (almost) no
// width are left alone; a first page of no width is an error.
VoidResult normalize_page_sizes(PdfDocument& document, bool orientation);

}  // namespace pdf_core
