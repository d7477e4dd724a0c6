// Building and saving a document of several thousand pages of the real book.

#include <filesystem>

#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

// Both sides read this one constant, our COPIES argument and the loop that builds qpdf's page
// list, so the two outputs hold the same pages.
constexpr int copies = 10;

void run(const Context& context) {
  const auto book_path = book(context);
  const std::uint32_t pages = page_count(book_path);
  const auto ours_out = context.work_dir / "build_save_ours.pdf";
  const auto qpdf_out = context.work_dir / "build_save_qpdf.pdf";

  std::vector<Row> rows;
  const Measurement ours = median_of(context.repeats, [&] {
    return measure_ours({"build-save", ours_out.string(), book_path.string(), std::to_string(pages),
                         std::to_string(copies), (context.data_dir / "tracemonkey.pdf").string()});
  });
  // Each copy is the whole book plus one page of the paper: a book of 500 pages gives 10 * (500 +
  // 1) = 5010. All three rows are held to this count.
  const std::uint32_t expected = copies * (pages + 1);
  rows.push_back(file_row("vintrelsheaf DocBuilder + save", ours, ours_out, expected));

  // qpdf takes "file range" pairs; the book needs its full range spelled out.
  std::vector<std::string> qpdf_argv{"qpdf", "--empty", "--pages"};
  // The order is that of the driver's build-save: the whole book, then page 1 of the paper, copy
  // after copy.
  for (int c = 0; c < copies; ++c) {
    qpdf_argv.insert(qpdf_argv.end(),
                     {book_path.string(), "1-z", (context.data_dir / "tracemonkey.pdf").string(), "1"});
  }
  qpdf_argv.insert(qpdf_argv.end(), {"--", qpdf_out.string()});
  rows.push_back(peer_file_row(context.repeats, "qpdf --empty --pages", "qpdf", qpdf_argv, qpdf_out, expected));
  // Copied while the output path is still the last element, so that back() below replaces just the
  // path.
  std::vector<std::string> packed_argv = qpdf_argv;
  const auto packed_out = context.work_dir / "build_save_qpdf_packed.pdf";
  packed_argv.back() = packed_out.string();
  // The option goes in right behind the program name, ahead of --empty and the page list.
  packed_argv.insert(packed_argv.begin() + 1, "--object-streams=generate");
  rows.push_back(size_row("qpdf --object-streams=generate", "qpdf", packed_argv, packed_out, expected));
  print_block("build and save " + std::to_string(expected) + " pages (" + std::to_string(copies) + " x book + 1)",
              rows);
}

const Registration registration{"build-save", run};

}  // namespace
}  // namespace bench
