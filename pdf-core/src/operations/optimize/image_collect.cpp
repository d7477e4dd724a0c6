// Which images the image step takes, copied out of the document for its workers.

#include "document/object_graph.hpp"
#include "operations/optimize/images.hpp"

namespace pdf_core {

namespace {

bool is_image(const PdfObject& object) {
  const PdfStream* stream = object.as_stream();
  return stream && stream->dict.get_name("Subtype") == "Image";
}

// The components of a colour space, as far as recoding needs to know them.
ImageColour describe_colour(const PdfDocument& document, const PdfObject* value) {
  ImageColour colour;
  if (!value) return colour;
  colour.original = *value;
  const PdfObject* resolved = document.resolve(*value);
  if (!resolved) return colour;
  const PdfObject* head = resolved;
  const PdfArray* array = resolved->as_array();
  if (array) {
    if (array->empty()) return colour;
    head = document.resolve(array->front());
  }
  const std::optional<std::string_view> family = head ? head->as_name() : std::nullopt;
  if (!family) return colour;
  colour.family = std::string(*family);
  if (colour.family == "DeviceGray" || colour.family == "CalGray") colour.components = 1;
  if (colour.family == "DeviceRGB" || colour.family == "CalRGB") colour.components = 3;
  if (colour.family == "DeviceCMYK") colour.components = 4;
  if (colour.family == "ICCBased" && array && array->size() >= 2) {
    const PdfObject* profile = document.resolve((*array)[1]);
    const PdfStream* stream = profile ? profile->as_stream() : nullptr;
    const PdfObject* n = stream ? stream->dict.get("N") : nullptr;
    const PdfObject* count = document.resolve(n);
    if (count && count->as_integer()) colour.components = static_cast<int>(*count->as_integer());
  }
  return colour;
}

// Whether recoding would break what the image means to other objects or its own mask.
bool keeps_its_encoding(const PdfDocument& document, const PdfDictionary& dict, const RefSet& masks,
                        const ObjectRef& key) {
  if (masks.count(key)) return true;  // another image's SMask or Mask
  if (const PdfObject* flag = dict.get("ImageMask")) {
    const PdfObject* value = document.resolve(*flag);
    if (value && value->as_bool() == true) return true;
  }
  if (const PdfObject* mask = dict.get("Mask")) {
    const PdfObject* value = document.resolve(*mask);
    if (value && value->is_array()) return true;  // a colour key names exact sample values
  }
  if (const PdfObject* smask = dict.get("SMask")) {
    const PdfObject* value = document.resolve(*smask);
    const PdfStream* stream = value ? value->as_stream() : nullptr;
    if (stream && stream->dict.has("Matte")) return true;  // pre-blended with these very colours
  }
  return false;
}

std::optional<std::string> filter_name(const PdfDictionary& dict) {
  const PdfObject* filter = dict.get("Filter");
  if (!filter) return std::nullopt;
  if (auto name = filter->as_name()) return std::string(*name);
  if (const PdfArray* array = filter->as_array(); array && !array->empty()) {
    if (auto name = array->front().as_name()) return std::string(*name);
  }
  return std::nullopt;
}

}  // namespace

std::vector<ImageJob> collect_image_jobs(const PdfDocument& document) {
  RefSet masks;
  for (const auto& [ref, object] : document.objects) {
    if (!is_image(object)) continue;
    for (const char* key : {"SMask", "Mask"}) {
      if (auto target = object.as_stream()->dict.get_reference(key)) masks.insert(*target);
    }
  }
  std::vector<ImageJob> jobs;
  for (const auto& [ref, object] : document.objects) {
    if (!is_image(object)) continue;
    const PdfStream& stream = *object.as_stream();
    if (keeps_its_encoding(document, stream.dict, masks, ref)) continue;
    ImageJob job{ref, stream.dict, stream.content, std::nullopt,
                 describe_colour(document, stream.dict.get("ColorSpace"))};
    // The values the job reads, taken directly, so that workers never look into the document.
    for (const char* key : {"Width", "Height", "BitsPerComponent", "Filter", "DecodeParms", "Decode"}) {
      PdfObject* value = job.dictionary.get(key);
      if (!value || !value->is_reference()) continue;
      const PdfObject* target = document.resolve(*value);
      if (target && !target->is_stream()) {
        *value = *target;
      } else {
        job.dictionary.remove(key);
      }
    }
    job.filter = filter_name(job.dictionary);
    jobs.push_back(std::move(job));
  }
  return jobs;
}

}  // namespace pdf_core
