// Merging eight distinct copies of the real book into one file, next to qpdf and mutool doing
// the same: the Merge page's default (Compress) against qpdf as users run it and against qpdf
// recompressing at level 9 (the same work), and streams kept (Neutral) against the tools that
// copy them as stored.

#include <filesystem>

#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

constexpr int copies = 8;

void run(const Context& context) {
  const std::vector<std::filesystem::path> inputs = distinct_copies(context, "freeculture.pdf", copies);
  // Only the first input is counted, as all are copies of one book: a 352-page book gives 8 x 352
  // = 2,816. A count of 0 would make check_output skip the page comparison.
  const std::uint32_t expected = copies * page_count(inputs.front());
  // Takes the arguments by value and appends the inputs at the end, so whatever a tool wants
  // before its inputs is passed in, and whatever it wants after them is added to the result.
  const auto with_inputs = [&](std::vector<std::string> argv) {
    for (const auto& input : inputs) argv.push_back(input.string());
    return argv;
  };
  const auto ours = [&](const std::string& compression, const std::string& label) {
    // The level is part of the name, so the two levels keep separate outputs. The repeats of one
    // level share a path, and the check below sees what the last run left there.
    const auto out = context.work_dir / ("merge_ours_" + compression + ".pdf");
    const Measurement m = median_of(context.repeats, [&] {
      return measure_ours(with_inputs({"--compression", compression, "merge", out.string()}));
    });
    return file_row(label, m, out, expected);
  };
  const Row compress = ours("compress", "vintrelsheaf merge (default: Compress)");
  const Row neutral = ours("neutral", "vintrelsheaf merge (Neutral)");

  const auto qpdf_out = context.work_dir / "merge_qpdf.pdf";
  std::vector<std::string> qpdf_argv = with_inputs({"qpdf", "--empty", "--pages"});
  // The "--" closes qpdf's --pages list; without it the output name would be read as one more
  // input.
  qpdf_argv.insert(qpdf_argv.end(), {"--", qpdf_out.string()});
  const Row qpdf = peer_file_row(context.repeats, "qpdf --empty --pages", "qpdf", qpdf_argv, qpdf_out, expected);

  const auto qpdf9_out = context.work_dir / "merge_qpdf9.pdf";
  // The level reaches only streams that qpdf compresses itself, and it copies Flate streams as
  // they are unless --recompress-flate is given, so both options are needed.
  std::vector<std::string> qpdf9_argv =
      with_inputs({"qpdf", "--recompress-flate", "--compression-level=9", "--empty", "--pages"});
  qpdf9_argv.insert(qpdf9_argv.end(), {"--", qpdf9_out.string()});
  const Row qpdf9 =
      peer_file_row(context.repeats, "qpdf --recompress-flate -9", "qpdf", qpdf9_argv, qpdf9_out, expected);

  const auto mutool_out = context.work_dir / "merge_mutool.pdf";
  const Row mutool = peer_file_row(context.repeats, "mutool merge", "mupdf-tools",
                                   with_inputs({"mutool", "merge", "-o", mutool_out.string()}), mutool_out, expected);

  const auto pdfunite_out = context.work_dir / "merge_pdfunite.pdf";
  // pdfunite takes its last argument as the output, so that name may only be added after the
  // inputs.
  std::vector<std::string> pdfunite_argv = with_inputs({"pdfunite"});
  pdfunite_argv.push_back(pdfunite_out.string());
  const Row pdfunite =
      peer_file_row(context.repeats, "pdfunite", "poppler-utils", pdfunite_argv, pdfunite_out, expected);

  const auto pdftk_out = context.work_dir / "merge_pdftk.pdf";
  std::vector<std::string> pdftk_argv = with_inputs({"pdftk"});
  // When pdftk is missing, the second branch below only builds the "not installed" row, so its
  // repeat count of 1 never leads to a run.
  pdftk_argv.insert(pdftk_argv.end(), {"cat", "output", pdftk_out.string()});
  // pdftk takes seconds a run: it is measured once.
  const Row pdftk = tool_available("pdftk")
                        ? file_row("pdftk cat (one run)", measure_command(pdftk_argv), pdftk_out, expected)
                        : peer_file_row(1, "pdftk cat", "pdftk", pdftk_argv, pdftk_out, expected);

  // The same two with object streams, for the size of a packed file.
  const auto packed = [&](std::vector<std::string> options, const std::string& name, const std::string& label) {
    const auto out = context.work_dir / name;
    std::vector<std::string> argv{"qpdf", "--object-streams=generate"};
    // The extra options go in before --empty and --pages, since what follows --pages is read as
    // input files until the "--".
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"--empty", "--pages"});
    argv = with_inputs(argv);
    argv.insert(argv.end(), {"--", out.string()});
    return size_row(label, "qpdf", argv, out, expected);
  };
  const Row qpdf_packed = packed({}, "merge_qpdf_packed.pdf", "qpdf --object-streams=generate");
  const Row qpdf9_packed =
      packed({"--recompress-flate", "--compression-level=9"}, "merge_qpdf9_packed.pdf", "qpdf -9, object streams");

  const std::string title =
      "merge " + std::to_string(copies) + " distinct copies of the book (" + std::to_string(expected) + " pages)";
  // Our row has to come first in each block, because print_block divides its figures by those of
  // every other row.
  print_block(title + ", default options", {compress, qpdf, qpdf9, qpdf9_packed});
  print_block(title + ", streams kept", {neutral, mutool, pdfunite, pdftk, qpdf, qpdf_packed});
  // The ratio is 0 when either run failed or its output did not pass the check, and print_goals
  // then shows the goal as not measured.
  record_goal_here("merge Neutral: peak / mutool merge", memory_ratio(neutral, mutool), 1.5);
}

const Registration registration{"merge", run};

}  // namespace
}  // namespace bench
