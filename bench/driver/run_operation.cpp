// A small command-line driver of the core: runs one operation as the window would start it, so
// that the benchmark can time each of our runs as a process of its own, the way the peers run.
//
//   vintrelsheaf-run [--workers N] [--compression compress|neutral|uncompress] [--quantiser trellis|rounding]
//                    OPERATION ARGS...
//     merge OUT IN...
//     split OUT_DIR IN                       after every page
//     mix OUT A B                            pace 1, B last to first
//     insert OUT BASE INSERT EVERY RANGES
//     rotate OUT_DIR IN...                   90° clockwise, prefix "o_"
//     extract OUT_DIR IN RANGES [IN RANGES]...  prefix "o_"
//     optimize OUT IN [lossless]             the page's default switches, or the lossless ones
//     optimize-level OUT_DIR LEVEL IN...     the page's default switches at an image level (best, high,
//                                            balanced, small, maximum), the files as one batch, each into
//                                            OUT_DIR/<stem>_optimized.pdf
//
// --quantiser rounding makes the JPEG levels quantise as the encoder did before it had a trellis.
//     build-save OUT BOOK PAGES COPIES EXTRA pages 1..PAGES of BOOK, then page 1 of EXTRA, COPIES times
//     inspect IN...                          the file table's row of each, its page count printed
//
// Exit status 0 on success; the error's text goes to standard error.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "pdf_core/batch.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/rotate.hpp"
#include "pdf_core/save.hpp"
#include "pdf_core/split.hpp"
// The switch of the JPEG levels' quantiser.
#include "operations/optimize/image_encode.hpp"

namespace {

namespace fs = std::filesystem;
using pdf_core::Compression;

// The row the file table would hold for a path; the operations count the pages themselves.
pdf_core::FileInfo row(const std::string& path, std::string ranges = {}) {
  pdf_core::FileInfo info;
  std::error_code error;
  info.path = fs::weakly_canonical(path, error);
  if (error) info.path = path;
  info.name = info.path.filename().string();
  info.page_ranges = std::move(ranges);
  return info;
}

std::vector<pdf_core::FileInfo> rows(const std::vector<std::string>& paths) {
  std::vector<pdf_core::FileInfo> out;
  for (const std::string& path : paths) out.push_back(row(path));
  return out;
}

template <class T>
int finish(const pdf_core::Result<T>& result) {
  if (result.ok()) return 0;
  std::fprintf(stderr, "%s\n", result.error().message().c_str());
  return 1;
}

// What every run from the window sets alike: it may replace an old output (the bench writes over
// its own outputs run after run), its compression, and its cancel token.
template <class Options>
Options& as_from_window(Options& options, Compression compression, const pdf_core::CancelToken& cancel) {
  options.overwrite = true;
  options.compression = compression;
  options.cancel = cancel;
  return options;
}

int usage() {
  std::fputs(
      "usage: vintrelsheaf-run [--workers N] [--compression compress|neutral|uncompress] "
      "[--quantiser trellis|rounding] OPERATION ARGS...\n",
      stderr);
  return 2;
}

// The Optimize page's switches as it starts with them.
void default_switches(pdf_core::OptimizeJob& job) {
  job.remove_metadata = job.remove_unused = job.compress_streams = job.rebuild_structure = true;
  job.optimize_images = true;
  job.remove_annotations = job.remove_forms = job.remove_attachments = true;
}

std::optional<pdf_core::ImageQuality> image_level(const std::string& name) {
  using pdf_core::ImageQuality;
  const std::pair<const char*, ImageQuality> levels[] = {{"best", ImageQuality::Best},
                                                         {"high", ImageQuality::High},
                                                         {"balanced", ImageQuality::Balanced},
                                                         {"small", ImageQuality::Small},
                                                         {"maximum", ImageQuality::Maximum}};
  for (const auto& [text, level] : levels) {
    if (name == text) return level;
  }
  return std::nullopt;
}

// The files as the Optimize page runs them: one batch, its events read as the page reads them.
// Fails when any file failed.
int optimize_batch(const fs::path& output_dir, pdf_core::ImageQuality level, const std::vector<std::string>& inputs) {
  const pdf_core::CancelToken cancel = pdf_core::new_cancel_token();
  std::vector<pdf_core::OptimizeJob> jobs;
  for (const std::string& input : inputs) {
    pdf_core::OptimizeJob job;
    job.input = row(input).path;
    job.output = pdf_core::optimize_default_output_path(output_dir, job.input);
    job.name = job.input.filename().string();
    job.overwrite = true;
    job.cancel = cancel;
    default_switches(job);
    job.image_quality = level;
    jobs.push_back(std::move(job));
  }
  auto [sender, receiver] = pdf_core::bounded_channel<pdf_core::ProgressEvent>(pdf_core::progress_channel_capacity);
  std::thread body(pdf_core::run_optimize_batch, std::move(jobs), std::move(sender), cancel,
                   pdf_core::RunFlag::make());
  int failures = 0;
  while (auto event = receiver.recv()) {
    if (const auto* failed = std::get_if<pdf_core::event::FileFailed>(&*event)) {
      std::fprintf(stderr, "%s: %s\n", failed->name.c_str(), failed->error.c_str());
      ++failures;
    }
    if (std::holds_alternative<pdf_core::event::Finished>(*event)) break;
  }
  body.join();
  return failures == 0 ? 0 : 1;
}

int run(const std::string& operation, const std::vector<std::string>& a, Compression compression) {
  const pdf_core::CancelToken cancel = pdf_core::new_cancel_token();  // as every run from the window has one
  if (operation == "merge" && a.size() >= 2) {
    pdf_core::MergeOptions options;
    options.output = a[0];
    options.inputs = rows({a.begin() + 1, a.end()});
    return finish(pdf_core::merge_documents(std::move(as_from_window(options, compression, cancel))));
  }
  if (operation == "split" && a.size() == 2) {
    pdf_core::SplitOptions options;
    options.output_dir = a[0];
    options.input = row(a[1]).path;
    options.prefix = "page_";
    options.split_after = pdf_core::SplitMode::every_page();
    return finish(pdf_core::split_document(std::move(as_from_window(options, compression, cancel))));
  }
  if (operation == "mix" && a.size() == 3) {
    pdf_core::MixOptions options;
    pdf_core::MixInput first, second;
    // Mix takes each file's page count from its row, as the file table counted it when the file
    // was added: the driver counts them the same way, and the count is part of the timed run.
    for (auto [input, path] : {std::pair{&first, a[1]}, std::pair{&second, a[2]}}) {
      auto info = pdf_core::inspect_document(row(path).path, std::nullopt);
      if (!info) return finish(info);
      input->file = std::move(*info);
    }
    second.reverse = true;
    options.inputs = {first, second};
    options.output = a[0];
    return finish(pdf_core::mix_documents(std::move(as_from_window(options, compression, cancel))));
  }
  if (operation == "insert" && a.size() == 5) {
    pdf_core::InsertOptions options;
    options.output = a[0];
    options.base = row(a[1]).path;
    options.insert = row(a[2]).path;
    options.repeat_every_n = static_cast<std::uint32_t>(std::strtoul(a[3].c_str(), nullptr, 10));
    options.insert_pages = a[4];
    return finish(pdf_core::insert_pages_every(std::move(as_from_window(options, compression, cancel))));
  }
  if (operation == "rotate" && a.size() >= 2) {
    pdf_core::RotateOptions options;
    options.output_dir = a[0];
    options.files = rows({a.begin() + 1, a.end()});
    options.prefix = "o_";
    return finish(pdf_core::rotate_batch(std::move(as_from_window(options, compression, cancel))));
  }
  if (operation == "extract" && a.size() >= 3 && a.size() % 2 == 1) {
    pdf_core::ExtractOptions options;
    options.output_dir = a[0];
    for (std::size_t i = 1; i + 1 < a.size(); i += 2) options.files.push_back(row(a[i], a[i + 1]));
    options.prefix = "o_";
    return finish(pdf_core::extract_batch(std::move(as_from_window(options, compression, cancel))));
  }
  if (operation == "optimize" && (a.size() == 2 || (a.size() == 3 && a[2] == "lossless"))) {
    pdf_core::OptimizeJob job;
    job.output = a[0];
    job.input = row(a[1]).path;
    job.overwrite = true;
    job.cancel = cancel;
    if (a.size() == 3) {
      job.remove_metadata = job.remove_unused = job.compress_streams = job.rebuild_structure = true;
      job.optimize_images = true;
      job.image_quality = pdf_core::ImageQuality::Best;  // lossless: every page and image as it was
    } else {
      default_switches(job);
    }
    return finish(pdf_core::optimize_file(job));
  }
  if (operation == "optimize-level" && a.size() >= 3 && image_level(a[1])) {
    return optimize_batch(a[0], *image_level(a[1]), {a.begin() + 2, a.end()});
  }
  if (operation == "build-save" && a.size() == 5) {
    const fs::path book = row(a[1]).path, extra = row(a[4]).path;
    const auto pages = static_cast<std::uint32_t>(std::strtoul(a[2].c_str(), nullptr, 10));
    const int copies = std::atoi(a[3].c_str());
    std::vector<pdf_core::DocBuilder::Item> items;
    // Each copy comes in its own group, as interleaved inputs do.
    for (int c = 0; c < copies; ++c) {
      for (std::uint32_t p = 1; p <= pages; ++p) items.emplace_back(book, p);
      items.emplace_back(extra, 1);
    }
    pdf_core::DocBuilder builder{pdf_core::PasswordMap{}};
    if (auto added = builder.add_pages(items, {}, {}); !added.ok()) return finish(added);
    auto document = builder.build();
    if (!document) return finish(document);
    return finish(pdf_core::save_document(*document, a[0], cancel, {}));
  }
  if (operation == "inspect" && !a.empty()) {
    for (const std::string& path : a) {
      auto info = pdf_core::inspect_document(path, std::nullopt);
      if (!info) return finish(info);
      std::printf("%u\n", info->pages);
    }
    return 0;
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  Compression compression = Compression::Compress;  // every page's default
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--workers") {
      pdf_core::set_batch_worker_limit(std::strtoull(value.c_str(), nullptr, 10));
    } else if (flag == "--compression" && value == "compress") {
      compression = Compression::Compress;
    } else if (flag == "--compression" && value == "neutral") {
      compression = Compression::Neutral;
    } else if (flag == "--compression" && value == "uncompress") {
      compression = Compression::Uncompress;
    } else if (flag == "--quantiser" && (value == "trellis" || value == "rounding")) {
      pdf_core::jpeg_level_quantiser =
          value == "trellis" ? pdf_core::JpegQuantiser::Trellis : pdf_core::JpegQuantiser::Rounding;
    } else {
      return usage();
    }
  }
  if (i >= argc) return usage();
  return run(argv[i], std::vector<std::string>(argv + i + 1, argv + argc), compression);
}
