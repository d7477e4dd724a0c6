// The image step: collecting the images, the nested pool that recodes them under the
// process-wide permit limit, and replacing those that came out shorter.

#include "pdf_core/optimize_images.hpp"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "optimize/deflate.hpp"
#include "optimize/image_decode.hpp"
#include "optimize/jpeg_codec.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/object_graph.hpp"

namespace pdf_core {

std::atomic<std::uint64_t> active_image_jobs{0};

std::optional<ImagePermit> ImagePermit::acquire(const CancelToken& cancel) {
  for (;;) {
    if (is_cancelled(cancel)) return std::nullopt;
    const std::uint64_t limit = batch_worker_count();
    std::uint64_t current = active_image_jobs.load();
    if (current < limit && active_image_jobs.compare_exchange_strong(current, current + 1)) return ImagePermit();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

ImagePermit::~ImagePermit() {
  if (held_) active_image_jobs.fetch_sub(1);
}

void send_images_progress(const ProgressSender& sender, std::uint64_t done, std::uint64_t total) {
  if (sender && (done == 0 || should_report_progress(done, total))) sender.send(event::Images{done, total});
}

namespace {

// The deflate level of lossless image data: the strongest on small images; above 1 MiB of
// pixels its extra passes cost up to seconds per image for about one percent, and level 10
// keeps nearly all of the gain at a third of the time.
int lossless_image_level(std::size_t pixel_bytes) {
  return pixel_bytes <= (std::size_t{1} << 20) ? strongest_deflate_level : 10;
}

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
    const PdfObject* count = n ? document.resolve(*n) : nullptr;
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

// The fastest level's size for the image, estimated from every eighth band of rows (all rows
// of a small image).
std::size_t quick_deflate_estimate(const RgbImage& image) {
  constexpr std::size_t band = 8;
  const std::size_t stride = std::size_t{image.width} * 3;
  const std::size_t rows = image.height;
  DeflateCompressor fast(1);
  if (rows < 8 * band) {
    const auto packed = fast.compress(image.pixels.data(), image.pixels.size());
    return packed ? packed->size() : SIZE_MAX;
  }
  Bytes sample = Bytes::allocate((rows / (8 * band) + 1) * band * stride);
  std::size_t used = 0;
  for (std::size_t row = 0; row + band <= rows; row += 8 * band) {
    std::memcpy(sample.data() + used, image.pixels.data() + row * stride, band * stride);
    used += band * stride;
  }
  const auto packed = fast.compress(sample.data(), used);
  return packed ? packed->size() * (image.pixels.size() / used) : SIZE_MAX;
}

// The lossless encoding, when it has a chance to be shorter than `stored` bytes.
std::optional<std::string> encode_lossless(const RgbImage& image, std::size_t stored) {
  // The strongest level costs many times the fastest, and most images (JPEG data above all) come
  // nowhere near their stored size: a quick estimate weeds those out. No level gets pixel data
  // down to a third of what the fastest one makes of it, so an estimate that far above the
  // stored size leaves nothing to find.
  if (quick_deflate_estimate(image) / 3 >= stored) return std::nullopt;
  DeflateCompressor strong(lossless_image_level(image.pixels.size()));
  return strong.compress(image.pixels.data(), image.pixels.size());
}

std::optional<std::string> encode(const DecodedImage& decoded, ImageQuality quality, std::size_t stored,
                                  std::string& filter) {
  const RgbImage& image = decoded.image;
  if (image.width == 0 || image.height == 0) return std::nullopt;
  if (image.pixels.size() != std::size_t{image.width} * image.height * 3) return std::nullopt;
  if (quality == ImageQuality::Best) {
    // The lossless level must show exactly the colours the image showed.
    if (!decoded.exact) return std::nullopt;
    filter = "FlateDecode";
    return encode_lossless(image, stored);
  }
  JpegEncodeSettings settings;
  switch (quality) {
    case ImageQuality::High: settings.quality = 85; break;
    case ImageQuality::Balanced: settings.quality = 75; break;
    case ImageQuality::Small: settings = {60, true}; break;
    default: settings = {40, true}; break;
  }
  Result<std::string> jpeg = encode_jpeg(image.pixels.data(), image.width, image.height, settings);
  if (!jpeg) return std::nullopt;
  filter = "DCTDecode";
  return std::move(*jpeg);
}

// Decoding and encoding; every failure leaves the image as it is.
std::optional<ImageResult> recode(const ImageJob& job, ImageQuality quality) {
  try {
    std::optional<DecodedImage> decoded = decode_image(job);
    if (!decoded) return std::nullopt;
    std::string filter;
    std::optional<std::string> bytes = encode(*decoded, quality, job.data.size(), filter);
    if (!bytes || bytes->size() >= job.data.size()) return std::nullopt;
    return ImageResult{job.key, std::move(*bytes), std::move(filter), std::move(decoded->colour_space)};
  } catch (...) {
    // Out of memory (or any other surprise) in one image leaves that image unchanged.
    return std::nullopt;
  }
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
    ImageJob job{ref, stream.dict, stream.content, std::nullopt, describe_colour(document, stream.dict.get("ColorSpace"))};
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

ImageJobResult recompress_image_job(const ImageJob& job, const ImageShared& shared) {
  if (is_cancelled(shared.cancel)) return PdfCoreError::cancelled();
  std::optional<ImageResult> result;
  {
    std::optional<ImagePermit> permit = ImagePermit::acquire(shared.cancel);
    if (!permit || is_cancelled(shared.cancel)) return PdfCoreError::cancelled();
    result = recode(job, shared.quality);
  }
  const std::uint64_t done = shared.finished->fetch_add(1) + 1;
  send_images_progress(shared.sender, done, shared.total);
  return result;
}

Result<std::uint32_t> recompress_images(PdfDocument& document, ImageQuality quality, const ProgressSender& sender,
                                        const CancelToken& cancel) {
  std::vector<ImageJob> jobs = collect_image_jobs(document);
  if (jobs.empty()) return std::uint32_t{0};
  const std::uint64_t total = jobs.size();
  send_images_progress(sender, 0, total);
  auto shared = std::make_shared<ImageShared>();
  shared->sender = clone_progress_sender(sender);
  shared->cancel = cancel;
  shared->quality = quality;
  shared->total = total;
  auto results = run_batch(std::move(jobs), std::shared_ptr<const ImageShared>(shared), cancel,
                           [](std::size_t, ImageJob& job, const ImageShared& s) { return recompress_image_job(job, s); });
  shared.reset();

  // Nothing changes unless every job ended without being cancelled.
  std::vector<ImageResult> replacements;
  for (auto& [index, result] : results) {
    if (!result) {
      if (result.error().kind() == ErrorKind::Cancelled) return PdfCoreError::cancelled();
      continue;
    }
    if (*result) replacements.push_back(std::move(**result));
  }
  results.clear();

  for (ImageResult& replacement : replacements) {
    PdfObject* object = document.get(replacement.key);
    PdfStream* stream = object ? object->as_stream() : nullptr;
    if (!stream) return PdfCoreError::pdf("image object " + to_string(replacement.key) + " disappeared");
    if (stream->content.size() <= replacement.bytes.size()) continue;
    PdfDictionary& dict = stream->dict;
    dict.set("ColorSpace", std::move(replacement.colour_space));
    dict.set("BitsPerComponent", PdfObject::integer(8));
    for (const char* key : {"Decode", "DecodeParms", "Alternates"}) dict.remove(key);
    dict.set("Filter", PdfObject::name(replacement.filter));
    stream->set_data(std::move(replacement.bytes));
  }
  return static_cast<std::uint32_t>(replacements.size());
}

}  // namespace pdf_core
