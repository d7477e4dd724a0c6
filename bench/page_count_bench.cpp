// Inspecting large files as the file table and the Split and Insert summaries do (page count and
// document information, no full load), next to `qpdf --show-npages` on the same file: a file of a
// few pages of large images, and a long book stored uncompressed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report.hpp"
#include "sections.hpp"

namespace bench {

namespace fs = std::filesystem;

namespace {

// 8 pages of 14.52 MB make a file of about 116 MB, nearly all of it image data.
constexpr int image_pages = 8;
constexpr int image_side = 2200;  // 2200 x 2200 RGB: about 14.5 MB a page
// The count is part of the prepared file's name, so another count gets a file of its own.
constexpr int book_copies = 11;   // 11 x 352 = 3,872 pages

// Bytes that no compressor shrinks, the same on every run.
void noise(std::string& out, std::size_t size, std::uint64_t seed) {
  out.resize(size);
  // The + 1 matters for seed 0: a state of zero would stay zero through every shift and xor, and
  // the first page would be blank and easy to compress.
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i < size; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Each 64-bit state gives eight bytes, lowest first, whatever the byte order of the machine.
    // The second bound cuts the last group short when the size is not a multiple of 8.
    for (std::size_t b = 0; b < 8 && i + b < size; ++b) out[i + b] = static_cast<char>(x >> (8 * b));
  }
}

}  // namespace

// Writes the PDF by hand, object by object, and reuses it when it already exists. The work goes to
// a ".part" file that is renamed at the end, so an interrupted run leaves nothing the test for an
// existing file would accept.
fs::path large_image_file(const Context& context) {
  const fs::path path = context.work_dir / "large_images.pdf";
  if (fs::exists(path)) return path;
  const fs::path partial = path.string() + ".part";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  // Entry i holds the byte offset of object i + 1, so objects must be written in the order of
  // their numbers.
  std::vector<std::uint64_t> offsets;
  std::uint64_t at = 0;
  // Everything written goes through here, which keeps `at` equal to the file position that the
  // cross-reference table relies on.
  const auto put = [&](const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    at += text.size();
  };
  const auto object = [&](const std::string& body) {
    // The offset is stored before the header is written, and the new size of the list is the
    // object's number: the first object gets 1.
    offsets.push_back(at);
    put(std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
  };
  // These are 15 bytes, so object 1 starts at offset 15 and its table entry begins with
  // 0000000015.
  put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  // 1 catalog, 2 page tree, then per page: the page, its content, its image.
  std::string kids;
  // Page p is object 3 + 3p, so the eight pages are 3, 6, up to 24. The references are written
  // before the pages exist and hold only while each page adds exactly three objects.
  for (int p = 0; p < image_pages; ++p) kids += std::to_string(3 + 3 * p) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(image_pages) + " >>");
  std::string pixels;
  for (int p = 0; p < image_pages; ++p) {
    const int page = 3 + 3 * p;
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 612] /Contents " + std::to_string(page + 1) +
           " 0 R /Resources << /XObject << /Im0 " + std::to_string(page + 2) + " 0 R >> >> >>");
    const std::string content = "q 612 0 0 612 0 0 cm /Im0 Do Q";
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    noise(pixels, std::size_t{image_side} * image_side * 3, static_cast<std::uint64_t>(p));
    // The image does what `object` does by hand, so that its 14.5 MB of samples are written
    // straight from the buffer and not first joined into another string.
    offsets.push_back(at);
    put(std::to_string(offsets.size()) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
        std::to_string(image_side) + " /Height " + std::to_string(image_side) +
        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + std::to_string(pixels.size()) + " >>\nstream\n");
    put(pixels);
    put("\nendstream\nendobj\n");
  }
  // Taken before the table is written, since startxref must point at the word "xref" itself.
  const std::uint64_t xref = at;
  // The extra entry is the free object 0: 2 + 8 x 3 = 26 objects give a table of 27.
  put("xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n");
  char line[32];
  for (const std::uint64_t offset : offsets) {
    // Each entry must be exactly 20 bytes, the space before the newline included, because readers
    // find an entry by multiplying.
    std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
    put(line);
  }
  put("trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
      std::to_string(xref) + "\n%%EOF\n");
  out.close();
  fs::rename(partial, path);
  return path;
}

fs::path uncompressed_book(const Context& context) {
  const fs::path path = context.work_dir / ("book_x" + std::to_string(book_copies) + "_uncompressed.pdf");
  if (fs::exists(path)) return path;
  const fs::path joined = joined_distinct_copies(context, book_copies);
  const std::string command = "qpdf --stream-data=uncompress '" + joined.string() + "' '" + path.string() + "'";
  // A failure is only reported; the path is returned either way.
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not prepare %s\n", path.c_str());
  return path;
}

namespace {

void inspect_block(const Context& context, const fs::path& input, const std::string& title) {
  const std::uint32_t pages = page_count(input);
  const auto sizes = static_cast<double>(fs::file_size(input)) / 1e6;
  // The order of the two commands fixes the indexes below: measured[0] is ours and measured[1] is
  // qpdf's.
  const auto measured =
      paired_medians(context.repeats, {[&] {
                                         return measure_ours({"inspect", input.string()});
                                       },
                                       [&] {
                                         return measure_command({"qpdf", "--show-npages", input.string()});
                                       }});
  // Neither command writes a file, so the output size is 0 and print_block leaves the size columns
  // without a figure.
  const Row ours{"vintrelsheaf inspect (file-table row)", measured[0], measured[0].ok ? "ok" : "", 0};
  const Row qpdf{"qpdf --show-npages", measured[1], measured[1].ok ? "ok" : "", 0};
  char heading[160];
  std::snprintf(heading, sizeof heading, "inspect %s (%.0f MB, %u pages)", title.c_str(), sizes, pages);
  print_block(heading, {ours, qpdf});
  record_goal_here(std::string("inspect ") + title + ": time / qpdf --show-npages", time_ratio(ours, qpdf), 1.5);
  // The peak is held to a fixed figure and not to qpdf's: 40,960 KiB is exactly 40 MiB.
  record_goal_here(std::string("inspect ") + title + ": peak MiB",
                   static_cast<double>(ours.measurement.peak_kib) / 1024.0, 40);
}

void run(const Context& context) {
  inspect_block(context, large_image_file(context), "a large image file");
  inspect_block(context, uncompressed_book(context), "an uncompressed book");
}

const Registration registration{"inspect", run};

}  // namespace
}  // namespace bench
