#pragma once
// The image step of Optimize: every image XObject that can be recoded without changing what it
// means is decoded and re-encoded at the chosen quality on a nested pool of workers, and kept
// only when the new encoding is strictly shorter.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// The number of image jobs decoding or encoding right now, in the whole process. At most
// batch_worker_count() of them run at once.
extern std::atomic<std::uint64_t> active_image_jobs;

// Images larger than this are left alone, which bounds the memory of one job.
inline constexpr std::uint64_t max_image_pixels = std::uint64_t{1} << 25;

// The colour space an image's samples are in, as far as recoding needs it.
struct ImageColour {
  std::string family;  // "DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray", "CalRGB", "ICCBased", ...
  int components = 0;  // 0 when not known
  PdfObject original;  // the ColorSpace value as the image stores it
};

// One image, copied out of the document so that workers never touch it.
struct ImageJob {
  ObjectRef key;
  PdfDictionary dictionary;           // top-level indirect values resolved
  StreamBytes data;                   // the stored (still encoded) bytes
  std::optional<std::string> filter;  // the Filter name, or the first name of a Filter array
  ImageColour colour;
};

// A shorter encoding of one image.
struct ImageResult {
  ObjectRef key;
  std::string bytes;
  std::string filter;      // "DCTDecode" or "FlateDecode"
  PdfObject colour_space;  // DeviceRGB, or the image's own RGB-like colour space
};

// A job's result: nothing (the image stays), a result, or the Cancelled error.
using ImageJobResult = Result<std::optional<ImageResult>>;

struct ImageShared {
  ProgressSender sender;
  CancelToken cancel;
  ImageQuality quality = ImageQuality::Balanced;
  std::uint64_t total = 0;
  std::shared_ptr<std::atomic<std::uint64_t>> finished = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// The image streams that may be recoded, in ascending key order. Left out: stencil masks
// (ImageMask), images that serve another image as SMask or Mask, images with a colour-key Mask
// array, and images whose soft mask is pre-blended (Matte) with their own colours.
std::vector<ImageJob> collect_image_jobs(const PdfDocument& document);

// One job: waits for a permit, decodes, re-encodes and applies the size rule. Every failure
// but cancellation gives nothing.
ImageJobResult recompress_image_job(const ImageJob& job, const ImageShared& shared);

// The whole step: returns the number of images replaced, or Cancelled (then nothing is replaced).
Result<std::uint32_t> recompress_images(PdfDocument& document, ImageQuality quality, const ProgressSender& sender,
                                        const CancelToken& cancel);

// Sends Images(done, total) when a sender is present and done is 0 or the throttle allows it.
void send_images_progress(const ProgressSender& sender, std::uint64_t done, std::uint64_t total);

// The sample over 255, mapped through the component's Decode pair when there is one.
double apply_decode_pair(std::uint8_t sample, const std::vector<double>* pairs, std::size_t component);

// Holds one of the process-wide image-job permits; released when destroyed.
class ImagePermit {
 public:
  // Waits, asleep, until a permit is free; nothing once the token is set.
  static std::optional<ImagePermit> acquire(const CancelToken& cancel);
  ImagePermit(ImagePermit&& other) noexcept : held_(other.held_) { other.held_ = false; }
  ImagePermit& operator=(ImagePermit&&) = delete;
  ImagePermit(const ImagePermit&) = delete;
  ~ImagePermit();

 private:
  ImagePermit() = default;
  bool held_ = true;
};

}  // namespace pdf_core
