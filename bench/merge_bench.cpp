// Merging eight copies of the real book into one file, next to qpdf and mutool doing the same.

#include <filesystem>

#include "pdf_core/merge.hpp"
#include "pdf_core/reader.hpp"
#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

constexpr int copies = 8;

Row ours(const Context& context, const std::filesystem::path& out, pdf_core::Compression compression,
         const std::string& label, std::uint32_t expected) {
  // The rows come from the file table, inspected when the files were added.
  auto info = pdf_core::inspect_document(book(context), std::nullopt);
  if (!info) return {label, Measurement{false, 0, 0, 0, info.error().message()}, "", 0};
  Measurement m = best_of(context.repeats, [&] {
    return measure_function([&] {
      pdf_core::MergeOptions options;
      options.inputs.assign(copies, *info);
      options.output = out;
      options.overwrite = true;
      options.compression = compression;
      options.cancel = pdf_core::new_cancel_token();  // as every run from the window has one
      return pdf_core::merge_documents(std::move(options)).ok();
    });
  });
  return file_row(label, m, out, expected);
}

void run(const Context& context) {
  const auto input = book(context);
  const std::uint32_t expected = copies * page_count(input);
  // The first row, which the ratios compare, copies the streams as stored, as mutool merge does;
  // Compress (the Merge page's default) decodes and recompresses every stream, as qpdf does.
  std::vector<Row> rows;
  rows.push_back(ours(context, context.work_dir / "merge_ours_neutral.pdf", pdf_core::Compression::Neutral,
                      "vintrelsheaf merge (Neutral)", expected));
  rows.push_back(ours(context, context.work_dir / "merge_ours.pdf", pdf_core::Compression::Compress,
                      "vintrelsheaf merge (Compress)", expected));

  const auto inputs = [&](std::vector<std::string> argv) {
    for (int c = 0; c < copies; ++c) argv.push_back(input.string());
    return argv;
  };
  const auto qpdf_out = context.work_dir / "merge_qpdf.pdf";
  std::vector<std::string> qpdf_argv = inputs({"qpdf", "--empty", "--pages"});
  qpdf_argv.insert(qpdf_argv.end(), {"--", qpdf_out.string()});
  rows.push_back(peer_file_row(context.repeats, "qpdf --empty --pages", "qpdf", qpdf_argv, qpdf_out, expected));

  // The same merge with every stream recompressed at zlib level 9, the work Compress does.
  const auto qpdf9_out = context.work_dir / "merge_qpdf9.pdf";
  std::vector<std::string> qpdf9_argv = inputs({"qpdf", "--recompress-flate", "--compression-level=9", "--empty", "--pages"});
  qpdf9_argv.insert(qpdf9_argv.end(), {"--", qpdf9_out.string()});
  rows.push_back(peer_file_row(context.repeats, "qpdf --recompress-flate -9", "qpdf", qpdf9_argv, qpdf9_out, expected));

  const auto mutool_out = context.work_dir / "merge_mutool.pdf";
  rows.push_back(peer_file_row(context.repeats, "mutool merge", "mupdf-tools",
                               inputs({"mutool", "merge", "-o", mutool_out.string()}), mutool_out, expected));

  const auto pdfunite_out = context.work_dir / "merge_pdfunite.pdf";
  std::vector<std::string> pdfunite_argv = inputs({"pdfunite"});
  pdfunite_argv.push_back(pdfunite_out.string());
  rows.push_back(peer_file_row(context.repeats, "pdfunite", "poppler-utils", pdfunite_argv, pdfunite_out, expected));

  const auto pdftk_out = context.work_dir / "merge_pdftk.pdf";
  std::vector<std::string> pdftk_argv = inputs({"pdftk"});
  pdftk_argv.insert(pdftk_argv.end(), {"cat", "output", pdftk_out.string()});
  rows.push_back(peer_file_row(1, "pdftk cat (one run)", "pdftk", pdftk_argv, pdftk_out, expected));
  print_block("merge " + std::to_string(copies) + " x book (" + std::to_string(expected) + " pages)", rows);
}

const Registration registration{"merge", run};

}  // namespace
}  // namespace bench
