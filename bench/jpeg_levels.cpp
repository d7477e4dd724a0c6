/*
 * Measures what the trellis quantiser gains and costs against plain rounding at four JPEG levels:
 * output bytes, time and closeness to the input's pixels. Each set of files goes through the
 * driver once per level and quantiser, and the outputs left on disk are then decoded and compared
 * with the inputs. On request, each photograph is also encoded directly to find the PSNR that
 * rounding reaches at the trellis's size. Pixel figures are worked out in a forked child and kept
 * by title, so later calls with that title measure only time and bytes again. The photographs
 * themselves are downloaded and wrapped into PDFs once, then reused.
 */
#include "jpeg_levels.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>

#include "measure.hpp"
#include "operations/optimize/image_decode.hpp"
#include "operations/optimize/images.hpp"
#include "operations/optimize/jpeg_codec.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"
#include "report.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;
using pdf_core::ImageQuality;

// The argument selects the level in the driver, while the settings feed the direct encodings of
// same_size. Both have to describe the same level, or the two halves of a table row would speak of
// different encodings.
struct Level {
  const char* name;
  const char* argument;  // the driver's
  pdf_core::JpegEncodeSettings settings;
};
// The position here is the level index of every result array below, so the order also sets the
// order of the rows.
const Level levels[] = {
    {"High", "high", {85, false}},
    {"Balanced", "balanced", {75, false}},
    {"Small", "small", {60, true}},
    {"Maximum", "maximum", {40, true}},
};
// Before, then after.
const char* const quantisers[] = {"rounding", "trellis"};

// Wraps a path for the shell. A single quote inside closes the quoting, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Identical samples give infinity, so callers that average must leave them out. A summed error of
// 300 over 300 samples is a mean of 1, about 48.13 dB.
double psnr_of(double squared_error, std::size_t samples) {
  if (samples == 0) return 0;
  const double mse = squared_error / static_cast<double>(samples);
  return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// Both buffers must hold at least n bytes; callers compare the dimensions or the sample counts
// first.
double squared_error(const unsigned char* a, const unsigned char* b, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  return sum;
}

// The RGB pixels of every image the pages draw, directly or through forms, in the order the
// pages name them (which survives renumbering), as the image step decodes them; nothing for
// images it does not take.
std::vector<std::optional<pdf_core::RgbImage>> drawn_images(const fs::path& file) {
  std::vector<std::optional<pdf_core::RgbImage>> images;
  auto document = pdf_core::load_document(file, std::nullopt);
  // A file that cannot be read gives an empty list, and compare then finds no pairs in it.
  if (!document) return images;
  std::map<pdf_core::ObjectRef, pdf_core::ImageJob> jobs;
  for (pdf_core::ImageJob& job : pdf_core::collect_image_jobs(*document)) jobs.emplace(job.key, std::move(job));
  // An object drawn on many pages is decoded once, at its first use. It also ends the recursion
  // when forms refer to each other in a circle.
  std::set<pdf_core::ObjectRef> seen;
  std::function<void(const pdf_core::PdfDictionary*)> walk = [&](const pdf_core::PdfDictionary* owner) {
    const pdf_core::PdfDictionary* resources =
        owner ? document->resolve_dictionary(owner->get("Resources")) : nullptr;
    const pdf_core::PdfDictionary* xobjects =
        resources ? document->resolve_dictionary(resources->get("XObject")) : nullptr;
    if (!xobjects) return;
    for (const pdf_core::DictEntry& entry : *xobjects) {
      const auto ref = entry.value.as_reference();
      if (!ref || !seen.insert(*ref).second) continue;
      const pdf_core::PdfObject* object = document->get(*ref);
      const pdf_core::PdfStream* stream = object ? object->as_stream() : nullptr;
      // A form has resources of its own, walked at once, before the entries that follow it. Inputs
      // and outputs are walked alike, so their lists line up.
      if (stream && stream->dict.get_name("Subtype") == "Form") walk(&stream->dict);
      const auto job = jobs.find(*ref);
      if (job == jobs.end()) continue;
      auto decoded = pdf_core::decode_image(job->second);
      // An image that fails to decode still takes a place in the list; dropping it would shift the
      // later ones against the other file's list.
      images.push_back(decoded ? std::optional(std::move(decoded->image)) : std::nullopt);
    }
  };
  for (const pdf_core::ObjectRef& page : document->page_refs()) walk(document->get_dictionary(page));
  return images;
}

// How close a set's outputs come to its inputs' pixels.
struct Fidelity {
  int images = 0;   // decoded on both sides
  int changed = 0;  // of those, not the same pixels (recoded)
  double psnr = 0;  // mean over the changed ones, dB
  // Summed over the pairs counted in images, from the input's dimensions.
  double megapixels = 0;
};

// Outputs must stand in the order of the inputs and be no fewer, since file i is compared with
// output i and image k with image k.
Fidelity compare(const std::vector<fs::path>& inputs, const std::vector<fs::path>& outputs) {
  Fidelity f;
  double psnr_sum = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto before = drawn_images(inputs[i]);
    const auto after = drawn_images(outputs[i]);
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k) {
      // Pairs of different dimensions are skipped: squared_error takes its length from the input's
      // pixels and would misread an image of another size.
      if (!before[k] || !after[k] || before[k]->width != after[k]->width || before[k]->height != after[k]->height) {
        continue;
      }
      ++f.images;
      f.megapixels += static_cast<double>(before[k]->width) * before[k]->height / 1e6;
      const double error = squared_error(before[k]->pixels.data(), after[k]->pixels.data(), before[k]->pixels.size());
      // Unchanged images have an infinite PSNR; a single one would make the whole mean infinite.
      if (error == 0) continue;
      ++f.changed;
      psnr_sum += psnr_of(error, before[k]->pixels.size());
    }
  }
  f.psnr = f.changed ? psnr_sum / f.changed : 0;
  return f;
}

// For one photograph at one level: the trellis's encoding, and the PSNR the rounding encoder
// reaches at the same size, interpolated between the two qualities whose sizes enclose it.
struct SameSize {
  std::uint64_t trellis_bytes = 0;
  double trellis_psnr = 0;
  double rounding_psnr = 0;
  bool below_rounding = false;  // smaller than rounding gets at quality 1 (then its PSNR there)
  bool ok = false;
};

// Encodes with the trellis once, then searches rounding's qualities by halving, on the premise
// that size grows with quality. Any encoding or decoding that fails on the way leaves ok false,
// and the photograph then drops out of the means.
SameSize same_size(const pdf_core::RgbImage& image, const pdf_core::JpegEncodeSettings& level) {
  SameSize out;
  struct Point {
    std::uint64_t bytes = 0;
    double psnr = 0;
  };
  // Encodes and decodes again to get both coordinates of a point. The scan search is the level's
  // for both quantisers, so the quantiser and the quality are all that differ.
  auto encode = [&](int quality, pdf_core::JpegQuantiser quantiser) -> std::optional<Point> {
    auto jpeg = pdf_core::encode_jpeg(image.pixels.data(), image.width, image.height,
                                      {quality, level.search_scans, quantiser});
    if (!jpeg) return std::nullopt;
    auto decoded = pdf_core::decode_jpeg(*jpeg, {});
    // A result with another number of samples would be read out of bounds by squared_error.
    if (!decoded || decoded->samples.size() != image.pixels.size()) return std::nullopt;
    return Point{jpeg->size(),
                 psnr_of(squared_error(decoded->samples.data(), image.pixels.data(), image.pixels.size()),
                         image.pixels.size())};
  };
  const auto trellis = encode(level.quality, pdf_core::JpegQuantiser::Trellis);
  if (!trellis) return out;
  out.trellis_bytes = trellis->bytes;
  out.trellis_psnr = trellis->psnr;
  // Points already encoded, by quality. A map keeps its elements in place as others are added, so
  // the pointers handed out stay valid through the search.
  std::map<int, Point> curve;
  auto rounding = [&](int quality) -> const Point* {
    auto known = curve.find(quality);
    if (known != curve.end()) return &known->second;
    const auto point = encode(quality, pdf_core::JpegQuantiser::Rounding);
    return point ? &curve.emplace(quality, *point).first->second : nullptr;
  };
  // The highest quality whose size is at most the trellis's.
  int low = 1, high = 100;
  // Tried first because the search relies on low always having a size within the trellis's.
  const Point* smallest = rounding(1);
  if (!smallest) return out;
  if (smallest->bytes > trellis->bytes) {
    out.below_rounding = true;
    out.rounding_psnr = smallest->psnr;
    out.ok = true;
    return out;
  }
  while (low < high) {
    // Rounds up so that the range shrinks each time: with low 74 and high 75 the middle is 75,
    // while rounding down would give 74 again and never end. Qualities 1 to 100 take at most seven
    // steps.
    const int middle = (low + high + 1) / 2;
    const Point* p = rounding(middle);
    if (!p) return out;
    if (p->bytes <= trellis->bytes) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Both neighbours come from the curve without new encodings: low was either tried or is 1, and
  // low + 1 was the try that last lowered high.
  const Point* below = rounding(low);
  const Point* above = low < 100 ? rounding(low + 1) : nullptr;
  if (!below) return out;
  out.rounding_psnr = below->psnr;
  // The check keeps the divisor above zero and the unsigned difference from wrapping. For a
  // trellis size of 1,050,000 between 1,000,000 at 38.0 dB and 1,100,000 at 38.4 dB, t is 0.5 and
  // the result 38.2 dB.
  if (above && above->bytes > below->bytes) {
    const double t =
        static_cast<double>(trellis->bytes - below->bytes) / static_cast<double>(above->bytes - below->bytes);
    out.rounding_psnr = below->psnr + t * (above->psnr - below->psnr);
  }
  out.ok = true;
  return out;
}

// Every photograph at every level (file by file, levels in order), on up to four threads (no
// figure here is a time).
std::vector<SameSize> same_size_all(const std::vector<fs::path>& files) {
  // File i at level l sits at i * 4 + l: the third file at Small is 2 * 4 + 2 = 10. Slots that are
  // never filled keep ok false.
  std::vector<SameSize> results(files.size() * std::size(levels));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      const auto images = drawn_images(files[i]);
      // Only the first image of a file is compared; if it could not be decoded, the file's four
      // slots stay unfilled.
      if (images.empty() || !images.front()) continue;
      for (std::size_t l = 0; l < std::size(levels); ++l) {
        results[i * std::size(levels) + l] = same_size(*images.front(), levels[l].settings);
      }
    }
  };
  std::vector<std::thread> threads;
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1. No files
  // means no threads.
  const std::size_t count =
      std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), files.size()});
  for (std::size_t t = 0; t < count; ++t) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  return results;
}

// `count` plain values worked out by `work` in a child process of its own, sent back through a
// pipe: the memory of decoding whole photographs stays out of this process, whose size every
// process measured after it would otherwise count in its peak (a fork starts as a copy).
// Values the child did not send stay default.
template <class T>
std::vector<T> worked_out_in_child(std::size_t count, const std::function<std::vector<T>()>& work) {
  // The values cross the pipe as raw bytes, which a type holding pointers to its own memory would
  // not survive.
  static_assert(std::is_trivially_copyable_v<T>);
  // These defaults are what the caller gets when the pipe, the fork or the child fails.
  std::vector<T> values(count);
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return values;
  // The child starts with a copy of the unwritten stdio buffers, and text still waiting there
  // could be printed twice.
  std::fflush(nullptr);
  // Only the calling thread exists in the child. Call this while no other thread runs, since a
  // lock held by one would stay locked there; work may start threads of its own.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_ends[0]);
    std::vector<T> result = work();
    // Fixes the length at what the parent expects, so the loop below cannot read past the end of a
    // shorter result.
    result.resize(count);
    const auto* bytes = reinterpret_cast<const char*>(result.data());
    std::size_t left = count * sizeof(T);
    while (left > 0) {
      // A pipe takes a limited amount at a time, so one write may send only part of the rest.
      const ssize_t n = ::write(pipe_ends[1], bytes, left);
      if (n <= 0) _exit(1);
      bytes += n, left -= static_cast<std::size_t>(n);
    }
    // _exit skips destructors and exit handlers, which belong to the parent's state that was
    // copied here.
    _exit(0);
  }
  ::close(pipe_ends[1]);
  if (pid > 0) {
    std::vector<T> received(count);
    auto* bytes = reinterpret_cast<char*>(received.data());
    std::size_t got = 0;
    // A read returns 0 once all writing ends are closed. The parent has closed its own above; had
    // it not, a child that died early would leave this loop waiting for good.
    for (ssize_t n;
         got < count * sizeof(T) && (n = ::read(pipe_ends[0], bytes + got, count * sizeof(T) - got)) > 0;) {
      got += static_cast<std::size_t>(n);
    }
    // The child is waited for after the reading: if it were first, a result larger than the pipe's
    // buffer would block the child in write and the parent here.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // All or nothing: a partial transfer or a failing exit status leaves the defaults, so no
    // half-filled values reach the table.
    if (got == count * sizeof(T) && WIFEXITED(status) && WEXITSTATUS(status) == 0) values = std::move(received);
  }
  ::close(pipe_ends[0]);
  return values;
}

// A file without a readable size adds nothing, so the output sum of a failed run comes out smaller
// instead of throwing.
std::uint64_t bytes_of(const std::vector<fs::path>& files) {
  std::uint64_t total = 0;
  for (const fs::path& file : files) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (!error) total += size;
  }
  return total;
}

// What does not change with the core setting, worked out under the first one.
struct SetFigures {
  // By level, then quantiser in the order of quantisers: 0 is rounding, 1 the trellis.
  Fidelity fidelity[std::size(levels)][2];
  std::vector<SameSize> same_size;  // by file, then level
  bool goals_recorded = false;
};

}  // namespace

// Returns the PDFs already in the working directory if there are some. Otherwise it downloads,
// unpacks and wraps them, and returns an empty list, with the reason printed, when a tool is
// missing or the download fails.
std::vector<fs::path> photographs(const Context& context) {
  const fs::path dir = context.work_dir / "photographs";
  // With the error_code a directory that does not exist yet gives an empty list and no exception.
  auto listed = [&] {
    std::vector<fs::path> pdfs;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    }
    std::sort(pdfs.begin(), pdfs.end());
    return pdfs;
  };
  // One PDF is enough for the set to count as present; the directory must be emptied of PDFs to
  // have it built again.
  if (auto pdfs = listed(); !pdfs.empty()) return pdfs;
  for (const char* tool : {"apt-get", "dpkg-deb", "img2pdf"}) {
    if (!tool_available(tool)) {
      std::printf("\n(no photographs: %s is missing)\n", tool);
      return {};
    }
  }
  const fs::path packages = dir / "packages", extracted = dir / "extracted";
  fs::create_directories(packages);
  // lomiri-wallpapers itself only depends on the two packages that hold its photographs.
  const std::string download = "cd " + quote(packages.string()) +
                               " && apt-get download -q ukui-wallpapers lomiri-wallpapers-16.04 "
                               "lomiri-wallpapers-20.04 >/dev/null 2>&1";
  if (std::system(download.c_str()) != 0) {
    std::printf("\n(no photographs: apt-get download failed)\n");
    return {};
  }
  for (const auto& entry : fs::directory_iterator(packages)) {
    if (entry.path().extension() != ".deb") continue;
    const std::string unpack = "dpkg-deb -x " + quote(entry.path().string()) + " " + quote(extracted.string());
    if (std::system(unpack.c_str()) != 0) std::printf("could not unpack %s\n", entry.path().c_str());
  }
  std::vector<fs::path> jpegs;
  for (const auto& entry : fs::recursive_directory_iterator(extracted)) {
    std::string extension = entry.path().extension().string();
    // Lower-cased so that .JPG counts too. The character is taken as unsigned because tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && (extension == ".jpg" || extension == ".jpeg")) jpegs.push_back(entry.path());
  }
  std::sort(jpegs.begin(), jpegs.end());
  for (const fs::path& jpeg : jpegs) {
    const fs::path pdf = dir / (jpeg.stem().string() + ".pdf");
    // img2pdf embeds the JPEG data without encoding it again, so the measured input is the
    // photograph as it was packaged.
    const std::string wrap = "img2pdf -o " + quote(pdf.string()) + " " + quote(jpeg.string()) + " >/dev/null 2>&1";
    if (std::system(wrap.c_str()) != 0) std::printf("could not wrap %s\n", jpeg.c_str());
  }
  // Listed anew from the disk, so photographs that could not be wrapped are simply absent.
  return listed();
}

// The title names both the kept figures and the output directory. Each title must come with the
// same files every time, or old pixel figures would be printed beside new sizes and times.
void run_jpeg_levels(const Context& context, const std::string& title, const std::vector<fs::path>& files,
                     bool same_size_comparison) {
  if (files.empty()) return;
  static std::map<std::string, SetFigures> figures_of;
  // Has to be asked before the next line, where operator[] creates the entry.
  const bool first = !figures_of.count(title);
  SetFigures& figures = figures_of[title];
  const fs::path out_root = context.work_dir / "jpeg_levels" / title;

  struct Line {
    Measurement m;
    std::uint64_t bytes = 0;
  };
  Line lines[std::size(levels)][2];
  std::vector<fs::path> outputs[std::size(levels)][2];
  for (std::size_t l = 0; l < std::size(levels); ++l) {
    std::vector<std::function<Measurement()>> runs;
    for (const char* quantiser : quantisers) {
      const fs::path out = out_root / (std::string(levels[l].argument) + "_" + quantiser);
      fs::create_directories(out);
      std::vector<std::string> arguments{"--quantiser", quantiser, "optimize-level", out.string(),
                                         levels[l].argument};
      for (const fs::path& file : files) arguments.push_back(file.string());
      // The arguments are captured by copy, since the vector is gone by the time the run is
      // called.
      runs.push_back([arguments] { return measure_ours(arguments); });
    }
    const std::vector<Measurement> measured = paired_medians(context.repeats, runs);
    for (std::size_t q = 0; q < 2; ++q) {
      const fs::path out = out_root / (std::string(levels[l].argument) + "_" + quantisers[q]);
      // The driver names its outputs with this same function, so the paths are known without
      // listing the directory.
      for (const fs::path& file : files) outputs[l][q].push_back(pdf_core::optimize_default_output_path(out, file));
      lines[l][q] = {measured[q], bytes_of(outputs[l][q])};
    }
  }
  // Waits until all runs are done, because the comparison reads the outputs they left. A failed
  // run gets an empty Fidelity, so files from an earlier run are not compared in its place.
  if (first) {
    const std::vector<Fidelity> fidelity = worked_out_in_child<Fidelity>(std::size(levels) * 2, [&] {
      std::vector<Fidelity> all;
      for (std::size_t l = 0; l < std::size(levels); ++l) {
        for (std::size_t q = 0; q < 2; ++q)
          all.push_back(lines[l][q].m.ok ? compare(files, outputs[l][q]) : Fidelity{});
      }
      return all;
    });
    // Undoes the flat order of the child, level by level with two quantisers each: index 5 is
    // level 2, Small, with the trellis.
    for (std::size_t i = 0; i < fidelity.size(); ++i) figures.fidelity[i / 2][i % 2] = fidelity[i];
    if (same_size_comparison) {
      figures.same_size =
          worked_out_in_child<SameSize>(files.size() * std::size(levels), [&] { return same_size_all(files); });
    }
  }

  // The heading takes its image count and megapixels from High with rounding, so it shows zeros if
  // that run failed on the first call.
  const Fidelity& any = figures.fidelity[0][0];
  std::printf("\n## optimize JPEG levels, %s: %zu files, %d images, %.1f MP, %.2f MB in; %s (median of %d runs)\n",
              title.c_str(), files.size(), any.images, any.megapixels, static_cast<double>(bytes_of(files)) / 1e6,
              cores_label().c_str(), std::max(context.repeats, minimum_runs));
  std::printf("%-9s %-9s %12s %8s %9s %9s %10s %9s %8s %8s %s\n", "level", "quantiser", "output B", "bytes x",
              "recoded", "PSNR dB", "s/image", "cpu s/MP", "wall s", "time x",
              same_size_comparison ? "  rounding's PSNR at the trellis's sizes" : "");
  for (std::size_t l = 0; l < std::size(levels); ++l) {
    double mean_trellis = 0, mean_rounding = 0;
    std::uint64_t trellis_bytes = 0;
    int photos = 0, below = 0;
    // Steps from one file to the next at the same level: for Balanced it reads 1, 5, 9 and so on.
    for (std::size_t i = l; i < figures.same_size.size(); i += std::size(levels)) {
      const SameSize& photo = figures.same_size[i];
      if (!photo.ok) continue;
      ++photos;
      mean_trellis += photo.trellis_psnr;
      mean_rounding += photo.rounding_psnr;
      trellis_bytes += photo.trellis_bytes;
      below += photo.below_rounding;
    }
    if (photos) mean_trellis /= photos, mean_rounding /= photos;
    for (std::size_t q = 0; q < 2; ++q) {
      const Line& line = lines[l][q];
      const Fidelity& f = figures.fidelity[l][q];
      if (!line.m.ok) {
        std::printf("%-9s %-9s failed: %s\n", levels[l].name, quantisers[q], line.m.note.c_str());
        continue;
      }
      // At least 1, so that a run without comparable images divides by one and shows its whole
      // time.
      const double images = std::max(1, f.images);
      const double per_image = line.m.wall_seconds / images;
      const double cpu_per_mp = f.megapixels > 0 ? line.m.cpu_seconds / f.megapixels : 0;
      std::string bytes_ratio = "-", time_ratio = "-", same;
      const Line& before = lines[l][0];
      // Ratios belong to the trellis row and need a rounding run that succeeded; otherwise the
      // dash stays.
      if (q == 1 && before.m.ok && before.bytes > 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f",
                      static_cast<double>(line.bytes) / static_cast<double>(before.bytes));
        bytes_ratio = buffer;
        std::snprintf(buffer, sizeof buffer, "%.2f", line.m.wall_seconds / before.m.wall_seconds);
        time_ratio = buffer;
        if (photos) {
          char text[160];
          std::snprintf(text, sizeof text,
                        "  %.2f dB (trellis %.2f dB, %.2f MB encoded; %d of %d below rounding's q1)", mean_rounding,
                        mean_trellis, static_cast<double>(trellis_bytes) / 1e6, below, photos);
          same = text;
        }
      }
      std::printf("%-9s %-9s %12llu %8s %5d/%-3d %9.2f %10.3f %9.4f %8.3f %8s%s\n", levels[l].name, quantisers[q],
                  static_cast<unsigned long long>(line.bytes), bytes_ratio.c_str(), f.changed, f.images, f.psnr,
                  per_image, cpu_per_mp, line.m.wall_seconds, time_ratio.c_str(), same.c_str());
    }
    if (same_size_comparison && lines[l][0].m.ok && lines[l][1].m.ok && lines[l][0].bytes > 0) {
      const std::string goal = std::string("optimize ") + levels[l].name + ", " + title;
      // Bytes and PSNR do not depend on the core setting, so they are recorded on the first call
      // alone. The time goal further down is recorded on every call.
      if (!figures.goals_recorded) {
        record_goal(goal + ": bytes / rounding's",
                    static_cast<double>(lines[l][1].bytes) / static_cast<double>(lines[l][0].bytes), 0.95);
        if (photos)
          record_goal(goal + ": mean PSNR - rounding's at the same sizes, dB", mean_trellis - mean_rounding, 0, true);
      }
      // Both runs handle the same files, so the ratio of the wall times is also the ratio per
      // image.
      record_goal_here(goal + ": time per image / rounding's",
                       lines[l][1].m.wall_seconds / lines[l][0].m.wall_seconds, 3.0);
    }
  }
  // Set after the loop: inside it, the first level would keep the other three from recording
  // theirs.
  figures.goals_recorded = true;
  std::fflush(stdout);
}

}  // namespace bench
