// The image step: the nested pool that recodes the images under the process-wide permit limit,
// and the replacement of those that came out shorter.

#include "operations/optimize/images.hpp"

#include "operations/optimize/image_decode.hpp"
#include "operations/optimize/image_encode.hpp"
#include "pdf_core/batch.hpp"

namespace pdf_core {

void send_images_progress(const ProgressSender& sender, std::uint64_t done, std::uint64_t total) {
  if (sender && (done == 0 || should_report_progress(done, total))) sender.send(event::Images{done, total});
}

namespace {

// Decoding and encoding; every failure leaves the image as it is.
std::optional<ImageResult> recode(const ImageJob& job, ImageQuality quality) {
  try {
    // A JPEG's lossless encoding is rarely the shorter one, and decoding every row only to find
    // that out costs more than the rest of the run: its estimate bands, decoded alone, tell.
    if (quality == ImageQuality::Best) {
      const PdfObject* height = job.dictionary.get("Height");
      const auto rows = height ? height->as_integer() : std::nullopt;
      if (rows && *rows >= lossless_estimate_band_period) {
        const auto bands = decode_jpeg_bands(job, lossless_estimate_band_rows, lossless_estimate_band_period);
        if (bands && !lossless_has_a_chance(*bands, static_cast<std::uint32_t>(*rows), job.data.size())) {
          return std::nullopt;
        }
      }
    }
    std::optional<DecodedImage> decoded = decode_image(job);
    if (!decoded) return std::nullopt;
    std::string filter;
    std::optional<std::string> bytes = encode_image(*decoded, quality, job.data.size(), filter);
    if (!bytes || bytes->size() >= job.data.size()) return std::nullopt;
    return ImageResult{job.key, std::move(*bytes), std::move(filter), std::move(decoded->colour_space)};
  } catch (...) {
    // Out of memory (or any other surprise) in one image leaves that image unchanged.
    return std::nullopt;
  }
}

}  // namespace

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
  auto results =
      run_batch(std::move(jobs), std::shared_ptr<const ImageShared>(shared), cancel,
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
