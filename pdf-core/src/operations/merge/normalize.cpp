/*
 * Reads page boxes as a lower-left corner plus a size, and rescales pages so that their widths
 * match the first page's. normalize_page_sizes settles the reference width before it changes a
 * page, then gives each page with a usable width its own factor. scale_page applies that factor to
 * the boxes, the content and the annotations about the same fixed point, so that they stay
 * aligned. One set of annotation references lasts the whole run, which keeps an annotation reached
 * by reference from being scaled twice.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "document/object_graph.hpp"
#include "operations/merge/generated_text.hpp"
#include "operations/merge/normalize.hpp"
#include "operations/merge/page_contents.hpp"

namespace pdf_core {

namespace {

// The gap between 1 and the next double, about 2.2e-16; a box side smaller than this counts as
// having no extent.
constexpr double epsilon = std::numeric_limits<double>::epsilon();
constexpr const char* other_boxes[] = {"CropBox", "BleedBox", "TrimBox", "ArtBox"};

// The page's own value of an inheritable attribute, or the nearest ancestor's.
const PdfObject* inherited(const PdfDocument& document, const PdfDictionary& page, std::string_view key) {
  // The depth limit ends the search when a Parent chain loops back on itself. A null entry counts
  // as absent, so the search goes on upwards past it.
  const PdfDictionary* node = &page;
  for (int depth = 0; node && depth < 64; ++depth) {
    if (const PdfObject* value = node->get(key); value && !value->is_null()) return value;
    node = document.resolve_dictionary(node->get("Parent"));
  }
  return nullptr;
}

// Elements after the fourth are ignored. The errors speak of the MediaBox whichever box is read;
// the callers reading another box drop the error instead of passing it on.
Result<PageBox> read_box(const PdfDocument& document, const PdfObject* value) {
  if (!value) return PdfCoreError::other("page missing MediaBox");
  const PdfObject* resolved = document.resolve(*value);
  const PdfArray* array = resolved ? resolved->as_array() : nullptr;
  if (!array || array->size() < 4) return PdfCoreError::other("invalid MediaBox");
  double v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    auto number = media_box_number(document, (*array)[i]);
    if (!number) return number.error();
    v[i] = *number;
  }
  // Opposite corners may come in either order: [595 842 0 0] gives corner (0, 0), width 595 and
  // height 842.
  return PageBox{std::min(v[0], v[2]), std::min(v[1], v[3]), std::fabs(v[2] - v[0]), std::fabs(v[3] - v[1])};
}

// A uniform scale about a fixed point.
struct Scale {
  double factor;
  double x0;
  double y0;
  // With x0 = 10 and factor 2, 30 becomes 10 + 2 * 20 = 50, while 10 itself stays put.
  double x(double v) const { return x0 + factor * (v - x0); }
  double y(double v) const { return y0 + factor * (v - y0); }
};

// Box numbers keep five decimals, enough for any device and free of rounding noise.
PdfObject box_number(double value) { return PdfObject::real(std::round(value * 1e5) / 1e5); }

PdfArray box_array(double x1, double y1, double x2, double y2) {
  return PdfArray{box_number(x1), box_number(y1), box_number(x2), box_number(y2)};
}

// Scales an array of coordinate pairs (a Rect or QuadPoints) in place; others stay as they are.
void scale_coordinates(PdfDocument& document, PdfObject& slot, const Scale& scale, bool is_rect) {
  PdfObject* target = document.resolve(slot);
  const PdfArray* array = target ? target->as_array() : nullptr;
  // A Rect needs exactly four numbers; QuadPoints may hold any even count from four up.
  if (!array || array->size() < 4 || array->size() % 2 != 0 || (is_rect && array->size() != 4)) return;
  std::vector<double> values;
  // Every number is read before anything is written, so an array with one bad element is left
  // whole rather than half scaled.
  for (const PdfObject& item : *array) {
    const PdfObject* number = document.resolve(item);
    const auto v = number ? number->as_number() : std::nullopt;
    if (!v) return;
    values.push_back(*v);
  }
  PdfArray scaled;
  for (std::size_t i = 0; i < values.size(); i += 2) {
    scaled.push_back(box_number(scale.x(values[i])));
    scaled.push_back(box_number(scale.y(values[i + 1])));
  }
  if (is_rect) {
    const double x1 = *scaled[0].as_number(), y1 = *scaled[1].as_number();
    const double x2 = *scaled[2].as_number(), y2 = *scaled[3].as_number();
    scaled = box_array(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  }
  // Replaces the slot, not the array it may refer to: a coordinate array held by reference becomes
  // a direct one, and the old array object keeps its numbers.
  slot = std::move(scaled);
}

void scale_annotations(PdfDocument& document, PdfDictionary& page, const Scale& scale, RefSet& done) {
  PdfObject* list = document.resolve(page.get("Annots"));
  PdfArray* array = list ? list->as_array() : nullptr;
  if (!array) return;
  for (PdfObject& item : *array) {
    // An annotation listed by several pages is one object, and scaling it again would compound the
    // factors. insert reports whether the reference is new.
    if (const auto ref = item.as_reference(); ref && !done.insert(*ref).second) continue;
    PdfDictionary* dict = document.resolve_dictionary(&item);
    if (!dict) continue;
    if (PdfObject* rect = dict->get("Rect")) scale_coordinates(document, *rect, scale, true);
    if (PdfObject* quads = dict->get("QuadPoints")) scale_coordinates(document, *quads, scale, false);
  }
}

void scale_page(PdfDocument& document, PdfDictionary& page, const PageBox& box, double factor, RefSet& done) {
  const Scale scale{factor, box.llx, box.lly};
  // Written even when the factor is 1, so each page handled here ends up with a MediaBox of its
  // own, corners in order, whether or not it inherited one.
  page.set("MediaBox", box_array(box.llx, box.lly, box.llx + box.width * factor, box.lly + box.height * factor));
  // At a factor of 1 the content, the other boxes and the annotations already fit, so no streams
  // are added.
  if (std::fabs(factor - 1) < 1e-9) return;
  for (const std::string_view key : other_boxes) {
    // Of these only the crop box is inherited.
    const PdfObject* value = key == "CropBox" ? inherited(document, page, key) : page.get(key);
    if (!value) continue;
    // The numbers are copied out before page.set replaces the entry they came from. An unreadable
    // box is skipped and stays as it was.
    auto other = read_box(document, value);
    if (!other) continue;
    // Set on the page itself, so a CropBox inherited from an ancestor stays unscaled there for the
    // other pages that use it.
    page.set(key, box_array(scale.x(other->llx), scale.y(other->lly), scale.x(other->llx + other->width),
                            scale.y(other->lly + other->height)));
  }
  std::string before = "q\n";
  // The matrix form of Scale: x becomes factor * x + llx * (1 - factor). With llx = 10 and factor
  // 2, 30 becomes 60 - 10 = 50, as Scale::x gives for the boxes and annotations.
  for (double v : {factor, 0.0, 0.0, factor, box.llx * (1 - factor), box.lly * (1 - factor)}) {
    append_number(before, v);
    before += ' ';
  }
  before += "cm\n";
  const ObjectRef head = add_content_stream(document, std::move(before));
  // The leading newline keeps Q apart from the last token of the page's own content; Q then undoes
  // the matrix set after q.
  const ObjectRef tail = add_content_stream(document, "\nQ\n");
  surround_contents(document, page, head, tail);
  scale_annotations(document, page, scale, done);
}

Result<PdfDictionary*> page_dictionary(PdfDocument& document, const ObjectRef& ref) {
  PdfObject* object = document.get(ref);
  if (!object) return PdfCoreError::pdf("page object " + to_string(ref) + " not found");
  PdfDictionary* dict = object->as_dictionary();
  if (!dict) return PdfCoreError::pdf("page object " + to_string(ref) + " is not a dictionary");
  return dict;
}

// A 595 by 842 page with Rotate 90 counts as 842 wide with orientation, and as 595 without it.
double displayed_width(const PdfDocument& document, const PdfDictionary& page, const PageBox& box, bool orientation) {
  return orientation && is_quarter_turned(page_rotation(document, page)) ? box.height : box.width;
}

}  // namespace

Result<double> media_box_number(const PdfDocument& document, const PdfObject& value) {
  const PdfObject* resolved = document.resolve(value);
  const auto number = resolved ? resolved->as_number() : std::nullopt;
  // Infinities and NaN are refused here, before they can spread into the factor and every scaled
  // coordinate.
  if (!number || !std::isfinite(*number)) return PdfCoreError::other("invalid numeric value in MediaBox");
  return *number;
}

Result<PageBox> read_media_box(const PdfDocument& document, const PdfDictionary& page) {
  return read_box(document, inherited(document, page, "MediaBox"));
}

Result<PageBox> read_visible_box(const PdfDocument& document, const PdfDictionary& page) {
  auto media = read_media_box(document, page);
  if (!media) return media;
  const PdfObject* crop_value = inherited(document, page, "CropBox");
  if (!crop_value) return media;
  auto crop = read_box(document, crop_value);
  // A malformed crop box does not fail the page; only a missing or bad MediaBox does.
  if (!crop) return media;
  // A crop box reaching outside the media box shows only their overlap; no overlap means the
  // crop box is unusable and viewers fall back to the media box.
  const double x1 = std::max(media->llx, crop->llx), y1 = std::max(media->lly, crop->lly);
  // With a media box from 0 to 595 and a crop box from 500 to 700, the overlap runs from 500 to
  // 595 and is 95 wide.
  const double x2 = std::min(media->llx + media->width, crop->llx + crop->width);
  const double y2 = std::min(media->lly + media->height, crop->lly + crop->height);
  if (x2 - x1 <= epsilon || y2 - y1 <= epsilon) return media;
  return PageBox{x1, y1, x2 - x1, y2 - y1};
}

std::int64_t page_rotation(const PdfDocument& document, const PdfDictionary& page) {
  const PdfObject* resolved = document.resolve(inherited(document, page, "Rotate"));
  return resolved ? resolved->as_integer().value_or(0) : 0;
}

// The remainder takes the dividend's sign in C++, hence the added 180: -90 gives -90, then 90, and
// matches; 270 gives 90 and matches; 180 gives 0 and does not.
bool is_quarter_turned(std::int64_t rotation) { return ((rotation % 180) + 180) % 180 == 90; }

VoidResult normalize_page_sizes(PdfDocument& document, bool orientation) {
  return guarded([&]() -> VoidResult {
    const std::vector<ObjectRef> pages = document.page_refs();
    if (pages.empty()) return PdfCoreError::other("cannot normalize: document has no pages");
    auto first = page_dictionary(document, pages.front());
    if (!first) return first.error();
    auto first_box = read_media_box(document, **first);
    if (!first_box) return first_box.error();
    // Kept as a plain number, since the loop below visits the first page too; that page gets
    // factor 1.
    const double reference = displayed_width(document, **first, *first_box, orientation);
    if (reference < epsilon) return PdfCoreError::other("cannot normalize: the first page has no width");

    RefSet scaled_annotations;
    for (const ObjectRef& ref : pages) {
      auto page = page_dictionary(document, ref);
      if (!page) return page.error();
      auto box = read_media_box(document, **page);
      if (!box) return box.error();
      const double width = displayed_width(document, **page, *box, orientation);
      // Dividing by such a width would give a huge or infinite factor.
      if (width < epsilon) continue;
      // With a reference of 595, a 1190 by 1684 page gets factor 0.5 and becomes 595 by 842.
      // Heights follow the same factor, so they may still differ between pages.
      scale_page(document, **page, *box, reference / width, scaled_annotations);
    }
    return {};
  });
}

}  // namespace pdf_core
