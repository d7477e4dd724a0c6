// Optimize on the real documents and on generated image-heavy ones: the size after the lossless
// switches and after Balanced image recompression, next to the peers' lossless and lossy modes;
// then every JPEG level with and without trellis quantisation.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jpeg_levels.hpp"
#include "operations/optimize/image_encode.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/save.hpp"
#include "pdf_core/stream_codec.hpp"
#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;
using pdf_core::PdfArray;
using pdf_core::PdfDictionary;
using pdf_core::PdfObject;
using pdf_core::PdfStream;

// A photograph-like picture: smooth shapes with a little grain, as scans and camera images have.
std::string photo_pixels(std::uint32_t width, std::uint32_t height, int seed) {
  std::string rgb(std::size_t{width} * height * 3, '\0');
  std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      const double disc = std::hypot(u - 0.3 - 0.05 * seed, v - 0.6) < 0.25 ? 60 : 0;
      const double grain = static_cast<double>(noise % 9) - 4;
      const double channels[3] = {
          120 + 90 * std::sin(6 * u + seed) * std::cos(3 * v) + disc + grain,
          110 + 70 * std::cos(5 * v + 0.5 * seed) + 40 * u - disc / 2 + grain,
          100 + 80 * std::sin(4 * (u + v) + seed) + grain,
      };
      for (int c = 0; c < 3; ++c) {
        rgb[(std::size_t{y} * width + x) * 3 + static_cast<std::size_t>(c)] =
            static_cast<char>(std::lround(std::fmin(255, std::fmax(0, channels[c]))));
      }
    }
  }
  return rgb;
}

// A document of `pages` pages, each showing one generated picture stored as Flate RGB samples
// (compressed the way most producers do, at the default level).
fs::path image_heavy_pdf(const Context& context, int pages, std::uint32_t width, std::uint32_t height) {
  const fs::path path =
      context.work_dir / ("generated_images_" + std::to_string(pages) + "x" + std::to_string(width) + ".pdf");
  if (fs::exists(path)) return path;
  pdf_core::PdfDocument document;
  document.version = "1.7";
  const pdf_core::ObjectRef pages_ref = document.add(PdfDictionary{});
  PdfArray kids;
  for (int p = 0; p < pages; ++p) {
    PdfStream image;
    image.dict.set("Type", PdfObject::name("XObject"));
    image.dict.set("Subtype", PdfObject::name("Image"));
    image.dict.set("Width", PdfObject::integer(width));
    image.dict.set("Height", PdfObject::integer(height));
    image.dict.set("ColorSpace", PdfObject::name("DeviceRGB"));
    image.dict.set("BitsPerComponent", PdfObject::integer(8));
    image.dict.set("Filter", PdfObject::name("FlateDecode"));
    image.set_data(*pdf_core::flate_compress(photo_pixels(width, height, p), 6));
    const pdf_core::ObjectRef image_ref = document.add(std::move(image));

    PdfStream content;
    content.set_data("q 500 0 0 " + std::to_string(500 * height / width) + " 56 100 cm /Im0 Do Q");
    const pdf_core::ObjectRef content_ref = document.add(std::move(content));
    PdfDictionary xobjects;
    xobjects.set("Im0", image_ref);
    PdfDictionary resources;
    resources.set("XObject", std::move(xobjects));
    PdfDictionary page;
    page.set("Type", PdfObject::name("Page"));
    page.set("Parent", pages_ref);
    PdfArray media_box;
    for (int value : {0, 0, 612, 792}) media_box.push_back(PdfObject::integer(value));
    page.set("MediaBox", std::move(media_box));
    page.set("Resources", std::move(resources));
    page.set("Contents", content_ref);
    const pdf_core::ObjectRef page_ref = document.add(std::move(page));
    kids.emplace_back(page_ref);
  }
  PdfDictionary tree;
  tree.set("Type", PdfObject::name("Pages"));
  tree.set("Count", PdfObject::integer(pages));
  tree.set("Kids", std::move(kids));
  document.set(pages_ref, std::move(tree));
  PdfDictionary catalog;
  catalog.set("Type", PdfObject::name("Catalog"));
  catalog.set("Pages", pages_ref);
  document.trailer.set("Root", document.add(std::move(catalog)));
  if (!pdf_core::save_document(document, path, {}, {}).ok())
    std::fprintf(stderr, "could not write %s\n", path.c_str());
  return path;
}

pdf_core::OptimizeJob lossless_job(const fs::path& input, const fs::path& output) {
  pdf_core::OptimizeJob job;
  job.input = input;
  job.output = output;
  job.overwrite = true;
  job.remove_metadata = job.remove_unused = job.compress_streams = job.rebuild_structure = true;
  job.optimize_images = true;
  job.image_quality = pdf_core::ImageQuality::Best;
  job.cancel = pdf_core::new_cancel_token();  // as the front end starts it
  return job;
}

// The same file with its images stored as JPEG at quality 85, made by our own High level as it
// quantised before it had a trellis, so that the input stays what it was.
fs::path jpeg_heavy_pdf(const Context& context, const fs::path& flate_source) {
  const fs::path path = context.work_dir / ("jpeg_" + flate_source.filename().string());
  if (fs::exists(path)) return path;
  pdf_core::OptimizeJob job = lossless_job(flate_source, path);
  job.image_quality = pdf_core::ImageQuality::High;
  const pdf_core::JpegQuantiser quantiser =
      pdf_core::jpeg_level_quantiser.exchange(pdf_core::JpegQuantiser::Rounding);
  if (!optimize_file(job).ok()) std::fprintf(stderr, "could not write %s\n", path.c_str());
  pdf_core::jpeg_level_quantiser = quantiser;
  return path;
}

std::uint64_t size_of(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

void run_file(const Context& context, const fs::path& input) {
  const std::string stem = input.stem().string();
  const std::uint32_t pages = page_count(input);
  std::vector<Row> rows;
  rows.push_back({"(input)", Measurement{true, 0, 0, 0, {}}, "", size_of(input)});

  auto ours = [&](const std::string& label, const std::string& suffix, std::vector<std::string> extra) {
    const fs::path output = context.work_dir / (stem + "_" + suffix + ".pdf");
    std::vector<std::string> arguments{"optimize", output.string(), input.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const Measurement m = median_of(context.repeats, [&] { return measure_ours(arguments); });
    rows.push_back({"vintrelsheaf " + label, m, m.ok ? check_output(output, pages) : "", m.ok ? size_of(output) : 0});
  };
  // The first row, which the ratios compare, is the lossless run qpdf's lossless one matches.
  ours("lossless", "lossless", {"lossless"});
  ours("default (all switches, Balanced)", "default", {});

  auto peer = [&](const std::string& label, const std::string& suffix, std::vector<std::string> argv) {
    const fs::path output = context.work_dir / (stem + "_" + suffix + ".pdf");
    fs::remove(output);
    argv.push_back(output.string());
    if (argv.front() == "gs") argv.back() = "-sOutputFile=" + output.string(), argv.push_back(input.string());
    // Ghostscript renders every page again, seconds a file: it is measured once.
    const bool slow = argv.front() == "gs";
    const Measurement m =
        slow ? measure_command(argv) : median_of(context.repeats, [&] { return measure_command(argv); });
    rows.push_back(
        {label + (slow ? " (one run)" : ""), m, m.ok ? check_output(output, pages) : "", m.ok ? size_of(output) : 0});
  };
  peer("qpdf recompress-flate -9 (lossless)", "qpdf9",
       {"qpdf", "--object-streams=generate", "--recompress-flate", "--compression-level=9", input.string()});
  peer("qpdf object streams (lossless)", "qpdfpacked", {"qpdf", "--object-streams=generate", input.string()});
  peer("qpdf --optimize-images", "qpdfimg", {"qpdf", "--optimize-images", input.string()});
  if (tool_available("gs")) {
    peer("gs /ebook", "gs",
         {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-dPDFSETTINGS=/ebook"});
  }
  // The input row comes first only to show its size; the ratios are against our lossless row.
  std::vector<Row> ordered(rows.begin() + 1, rows.end());
  ordered.push_back(rows.front());
  print_block("optimize " + input.filename().string() + " (" + std::to_string(pages) + " pages)", ordered);
}

void run(const Context& context) {
  std::vector<fs::path> inputs;
  for (const char* name : {"freeculture.pdf", "tracemonkey.pdf", "TAMReview.pdf", "issue1905.pdf", "images.pdf"}) {
    if (fs::exists(context.data_dir / name)) inputs.push_back(context.data_dir / name);
  }
  // Made in a child of its own: every process the benchmark starts begins as a copy of it, and
  // the kernel counts that copy's size in the child's peak.
  measure_function([&] { return !jpeg_heavy_pdf(context, image_heavy_pdf(context, 24, 1600, 1200)).empty(); });
  const fs::path flate = image_heavy_pdf(context, 24, 1600, 1200);
  inputs.push_back(flate);
  inputs.push_back(jpeg_heavy_pdf(context, flate));
  for (const fs::path& input : inputs) run_file(context, input);

  // The JPEG levels, trellis against rounding: on the image-heavy files, then on photographs.
  run_jpeg_levels(context, "generated Flate images", {flate}, false);
  run_jpeg_levels(context, "generated JPEG images", {jpeg_heavy_pdf(context, flate)}, false);
  for (const char* name : {"images.pdf", "issue1905.pdf", "TAMReview.pdf"}) {
    if (fs::exists(context.data_dir / name)) run_jpeg_levels(context, name, {context.data_dir / name}, false);
  }
  run_jpeg_levels(context, "photographs", photographs(context), true);
}

const Registration registration{"optimize", run};

}  // namespace
}  // namespace bench
