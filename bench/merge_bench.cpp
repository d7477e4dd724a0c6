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
  return {label, m, m.ok ? check_output(out, expected) : "", m.ok ? std::filesystem::file_size(out) : 0};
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

  const auto qpdf_out = context.work_dir / "merge_qpdf.pdf";
  std::vector<std::string> qpdf_argv{"qpdf", "--empty", "--pages"};
  for (int c = 0; c < copies; ++c) qpdf_argv.push_back(input.string());
  qpdf_argv.insert(qpdf_argv.end(), {"--", qpdf_out.string()});
  Measurement qpdf = best_of(context.repeats, [&] { return measure_command(qpdf_argv); });
  rows.push_back({"qpdf --empty --pages", qpdf, qpdf.ok ? check_output(qpdf_out, expected) : "",
                  qpdf.ok ? std::filesystem::file_size(qpdf_out) : 0});

  if (tool_available("mutool")) {
    const auto mutool_out = context.work_dir / "merge_mutool.pdf";
    std::vector<std::string> mutool_argv{"mutool", "merge", "-o", mutool_out.string()};
    for (int c = 0; c < copies; ++c) mutool_argv.push_back(input.string());
    Measurement mutool = best_of(context.repeats, [&] { return measure_command(mutool_argv); });
    rows.push_back({"mutool merge", mutool, mutool.ok ? check_output(mutool_out, expected) : "",
                    mutool.ok ? std::filesystem::file_size(mutool_out) : 0});
  } else {
    rows.push_back({"mutool merge", Measurement{false, 0, 0, 0, "mutool not installed (mupdf-tools)"}, "", 0});
  }
  print_block("merge " + std::to_string(copies) + " x book (" + std::to_string(expected) + " pages)", rows);
}

const Registration registration{"merge", run};

}  // namespace
}  // namespace bench
