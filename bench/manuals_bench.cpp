// Object-heavy real documents: manuals made by pdfTeX (PDF 1.5, object streams), the kind of file
// users have most. The manuals of three Debian packages are fetched once with `apt-get download`
// into the work directory (never into the checkout): the merge of the forty largest, the merge of
// the largest alone and the lossless Optimize of another, each paired with the peers run in turns.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Pasted unquoted into the shell command, where the spaces separate the package names.
constexpr const char* packages = "texlive-latex-base-doc texlive-latex-recommended-doc r-doc-pdf";
// Also the length a stored list must have to be reused, and the least number of manuals run() goes
// on with.
constexpr std::size_t merged_manuals = 40;
// Must not exceed merged_manuals: run() counts this many back from the end of the merged list.
constexpr std::size_t rotated_manuals = 16;

// Wraps a path for the shell. A single quote cannot be escaped inside single quotes, so the string
// is closed, an escaped quote added and the string reopened: a'b becomes 'a'\''b'.
std::string quoted(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file passes only if qpdf exits with 0 and its output has no "WARNING". Error output is folded
// into the pipe so that warnings are seen too, and it is read to the end before pclose collects
// the status. A pipe that cannot be opened counts as a failed check.
bool checks_clean(const fs::path& path) {
  const std::string command = "qpdf --check " + quoted(path) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string out;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  return ::pclose(pipe) == 0 && out.find("WARNING") == std::string::npos;
}

// The packages' files, unpacked once into the work directory.
fs::path unpacked_manuals(const Context& context) {
  const fs::path dir = context.work_dir / "manuals";
  const fs::path tree = dir / "x";
  // The directory x is the mark that unpacking is done: once it exists, nothing is fetched again.
  if (fs::is_directory(tree)) return tree;
  fs::create_directories(dir);
  // The shell's status has to cover each step: && stops after a failed download, and exit 1 leaves
  // the loop at the first package that does not unpack, where a plain loop would report only the
  // last one.
  const std::string command = "cd " + quoted(dir) + " && apt-get download " + packages +
                              " >/dev/null 2>&1 && for deb in *.deb; do dpkg-deb -x \"$deb\" x || exit 1; done";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "could not fetch the manuals (apt-get download %s)\n", packages);
    // A half-unpacked tree would pass for a complete one on the next run, so it is removed. The
    // path is still returned, and largest_manuals tests whether it exists.
    fs::remove_all(tree);
  }
  return tree;
}

// The largest manuals, largest first, that qpdf reads without a warning (so that a warning about
// an output is about what the tool wrote). refman and fullrefman are one manual, twice: only
// refman counts.
std::vector<fs::path> largest_manuals(const Context& context) {
  // Unpacking comes before the stored list is read, because the list holds paths into this tree.
  const fs::path tree = unpacked_manuals(context);
  const fs::path list = context.work_dir / "manuals" / "largest.txt";
  std::vector<fs::path> chosen;
  if (std::ifstream in(list); in) {
    for (std::string line; std::getline(in, line);) chosen.emplace_back(line);
    // Only a list of exactly merged_manuals lines is taken over. A shorter one, or one written for
    // another value of the constant, is dropped and the choice made anew.
    if (chosen.size() == merged_manuals) return chosen;
    chosen.clear();
  }
  std::vector<std::pair<std::uintmax_t, fs::path>> all;
  std::error_code error;
  if (!fs::is_directory(tree)) return chosen;
  for (const auto& entry : fs::recursive_directory_iterator(tree, error)) {
    // is_regular_file follows symbolic links, so links need a test of their own; otherwise a
    // linked manual could be counted twice.
    if (!entry.is_regular_file() || entry.path().extension() != ".pdf" || entry.is_symlink()) continue;
    if (entry.path().filename() == "fullrefman.pdf") continue;
    all.emplace_back(entry.file_size(), entry.path());
  }
  // Only sizes are compared, so the order of equally large files is open; storing the list keeps
  // the choice the same from run to run.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Checking goes from the largest down and stops at the fortieth file that passes, which spares
  // the smaller ones a qpdf process.
  for (const auto& [size, path] : all) {
    if (chosen.size() == merged_manuals) break;
    if (checks_clean(path)) chosen.push_back(path);
  }
  std::ofstream out(list);
  for (const fs::path& path : chosen) out << path.string() << '\n';
  return chosen;
}

// Relies on the directory layout inside the unpacked packages and does not test that the file is
// there.
fs::path manual(const Context& context, const std::string& relative) {
  return unpacked_manuals(context) / "usr/share/doc/texlive-doc/latex" / relative;
}

std::uint64_t bytes_of(const std::vector<fs::path>& paths) {
  std::uint64_t total = 0;
  for (const fs::path& path : paths) total += fs::file_size(path);
  return total;
}

// Decimal megabytes with one digit after the point: 1,234,567 bytes give "1.2 MB".
std::string megabytes(std::uint64_t bytes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return buffer;
}

// Ours divided by the peer, so less is better: 1.4 s against 2.0 s gives 0.7. If either run
// failed, or the peer's CPU time is 0, the result is 0, which stands for "no ratio".
double cpu_ratio(const Row& ours, const Row& peer) {
  const bool usable = ours.measurement.ok && peer.measurement.ok && peer.measurement.cpu_seconds > 0;
  return usable ? ours.measurement.cpu_seconds / peer.measurement.cpu_seconds : 0;
}

// Ours (the Merge page's defaults, with a cancel token as the window runs it), qpdf and mutool
// merging the same files, measured in turns.
std::vector<Row> merge_rows(const Context& context, const std::vector<fs::path>& inputs, const std::string& tag,
                            std::uint32_t pages) {
  // The tag keeps the outputs of the two merges in run(), "40" and "source3", apart in the shared
  // work directory.
  const fs::path ours_out = context.work_dir / ("manuals_" + tag + "_ours.pdf");
  const fs::path qpdf_out = context.work_dir / ("manuals_" + tag + "_qpdf.pdf");
  const fs::path mutool_out = context.work_dir / ("manuals_" + tag + "_mutool.pdf");
  std::vector<std::string> ours{"merge", ours_out.string()};
  std::vector<std::string> qpdf{"qpdf", "--empty", "--pages"};
  std::vector<std::string> mutool{"mutool", "merge", "-o", mutool_out.string()};
  for (const fs::path& input : inputs) {
    ours.push_back(input.string());
    qpdf.push_back(input.string());
    mutool.push_back(input.string());
  }
  // The output path has to stay the last argument, since the packed variant below replaces it
  // through back().
  qpdf.insert(qpdf.end(), {"--", qpdf_out.string()});
  const bool have_mutool = tool_available("mutool");
  // The order here fixes the indexes into measured: 0 is ours, 1 qpdf, 2 mutool where installed.
  // The lambdas hold references to the argument lists, so those must live until paired_medians
  // returns.
  std::vector<std::function<Measurement()>> runs{[&] { return measure_ours(ours); },
                                                 [&] { return measure_command(qpdf); }};
  if (have_mutool) runs.push_back([&] { return measure_command(mutool); });
  const std::vector<Measurement> measured = paired_medians(context.repeats, runs);
  std::vector<Row> rows{file_row("vintrelsheaf merge (default: Compress)", measured[0], ours_out, pages),
                        file_row("qpdf --empty --pages", measured[1], qpdf_out, pages)};
  const fs::path packed_out = context.work_dir / ("manuals_" + tag + "_qpdf_packed.pdf");
  std::vector<std::string> packed = qpdf;
  packed.back() = packed_out.string();
  // Inserted at position 1, just behind the program name, so the option stands before --empty and
  // the page list.
  packed.insert(packed.begin() + 1, "--object-streams=generate");
  rows.push_back(size_row("qpdf --object-streams=generate", "qpdf", packed, packed_out, pages));
  // Either branch adds the mutool row last, and run() counts on that when it takes the row with
  // back().
  if (have_mutool) {
    // mutool leaves out every link and named destination, so it writes far less.
    rows.push_back(file_row("mutool merge (drops links)", measured[2], mutool_out, pages));
  } else {
    rows.push_back({"mutool merge", Measurement{false, 0, 0, 0, "mutool not installed (mupdf-tools)"}, "", 0});
  }
  return rows;
}

// The outputs of one tool's rotate in `dir`: their bytes, and whether qpdf checks each clean.
Row rotate_row(const std::string& tool, const Measurement& m, const fs::path& dir) {
  // A failed run keeps its empty check and 0 bytes, and its directory is not looked at.
  Row row{tool, m, m.ok ? "ok" : "", 0};
  if (!m.ok) return row;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    row.output_bytes += entry.file_size();
    // The first output that fails its check names itself in the row. As the check is then no
    // longer "ok", later files only add their bytes and are not checked.
    if (row.check == "ok" && !checks_clean(entry.path()))
      row.check = entry.path().filename().string() + ": qpdf --check";
  }
  return row;
}

// Ours (the Rotate page's defaults) and qpdf, one file after the other, turning every page of
// `inputs` by 90°.
std::vector<Row> rotate_rows(const Context& context, const std::vector<fs::path>& inputs) {
  const fs::path ours_dir = context.work_dir / "manuals_rotate_ours";
  const fs::path qpdf_dir = context.work_dir / "manuals_rotate_qpdf";
  // rotate_row adds up whatever lies in the directory, so leftovers of an earlier run would be
  // counted. Emptying happens inside the paired runs but before the clock starts in
  // measure_command, so it does not count as tool time.
  const auto fresh = [](const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  };
  const fs::path packed_dir = context.work_dir / "manuals_rotate_qpdf_packed";
  std::vector<std::string> ours{"rotate", ours_dir.string()};
  std::string script, packed_script;
  for (const fs::path& input : inputs) {
    ours.push_back(input.string());
    const std::string output = "o_" + input.filename().string();
    // Commands are chained with &&, so one failing file fails the whole measurement;
    // --warning-exit-0 keeps a mere warning from doing so. The chain ends in a dangling &&, which
    // the "true" appended at the call completes.
    script += "qpdf --warning-exit-0 --rotate=+90 " + quoted(input) + " " + quoted(qpdf_dir / output) + " && ";
    packed_script += "qpdf --warning-exit-0 --object-streams=generate --rotate=+90 " + quoted(input) + " " +
                     quoted(packed_dir / output) + " && ";
  }
  const std::vector<Measurement> measured =
      paired_medians(context.repeats, {[&] {
                                         fresh(ours_dir);
                                         return measure_ours(ours);
                                       },
                                       [&] {
                                         fresh(qpdf_dir);
                                         return measure_command({"sh", "-c", script + "true"});
                                       }});
  // The packed variant runs once, within the return below, so its directory is emptied here. The
  // other two directories still hold the outputs of their last run, which rotate_row reads.
  fresh(packed_dir);
  return {rotate_row("vintrelsheaf rotate (default: Compress)", measured[0], ours_dir),
          rotate_row("qpdf --rotate=+90, one after the other", measured[1], qpdf_dir),
          rotate_row("qpdf --object-streams=generate (one run)",
                     measure_command({"sh", "-c", packed_script + "true"}), packed_dir)};
}

// Measures four jobs in turn: the merge of forty manuals, the rotation of the smaller ones, the
// merge of source3 alone and the lossless Optimize of source2e. All of them need the unpacked
// packages, so the list of manuals comes first and decides whether the rest runs.
void run(const Context& context) {
  const std::vector<fs::path> manuals = largest_manuals(context);
  // Too few manuals are reported as a failed row of ours, and no goals are recorded.
  if (manuals.size() < merged_manuals) {
    print_block("manuals: fewer than " + std::to_string(merged_manuals) + " usable manuals fetched",
                {{"vintrelsheaf", Measurement{false, 0, 0, 0, "apt-get download failed"}, "", 0}});
    return;
  }
  std::uint32_t pages = 0;
  // Starts one qpdf process per manual, outside the measured runs. A manual whose count cannot be
  // read adds 0.
  for (const fs::path& input : manuals) pages += page_count(input);
  const std::vector<Row> forty = merge_rows(context, manuals, "40", pages);
  print_block("merge of the " + std::to_string(merged_manuals) + " largest manuals (" + std::to_string(pages) +
                  " pages, " + megabytes(bytes_of(manuals)) + "), default options",
              forty);
  // In the rows of merge_rows, 0 is ours, 1 is plain qpdf and the last is mutool; the packed qpdf
  // row in between serves no goal.
  record_goal_here("manuals merge of 40: wall / qpdf", time_ratio(forty[0], forty[1]), 0.5);
  record_goal_here("manuals merge of 40: CPU / qpdf", cpu_ratio(forty[0], forty[1]), 0.7);
  record_goal_here("manuals merge of 40: peak / mutool merge", memory_ratio(forty[0], forty.back()), 1.5);

  // The smallest of the forty: the bulk of a batch of manuals, each under a megabyte.
  const std::vector<fs::path> smaller(manuals.end() - rotated_manuals, manuals.end());
  // The list runs from largest to smallest, so its tail holds places 25 to 40 of the forty.
  const std::vector<Row> rotated = rotate_rows(context, smaller);
  print_block("rotate of " + std::to_string(rotated_manuals) + " manuals (" + megabytes(bytes_of(smaller)) +
                  ") by 90°, default options",
              rotated);

  const fs::path source3 = manual(context, "l3kernel/source3.pdf");
  const std::vector<Row> alone = merge_rows(context, {source3}, "source3", page_count(source3));
  print_block("merge of source3.pdf alone (" + megabytes(fs::file_size(source3)) + ")", alone);

  // Lossless Optimize of source2e, with a token as the window starts it, next to qpdf's lossless
  // repacking; the input's size is the bar.
  const fs::path source2e = manual(context, "base/source2e.pdf");
  const std::uint32_t source2e_pages = page_count(source2e);
  const fs::path ours_out = context.work_dir / "manuals_source2e_ours.pdf";
  const fs::path qpdf_out = context.work_dir / "manuals_source2e_qpdf.pdf";
  const std::vector<std::string> qpdf{"qpdf", "--object-streams=generate", "--recompress-flate", source2e.string(),
                                      qpdf_out.string()};
  // The two tools take turns as in the merges, so measured[0] is ours and measured[1] is qpdf.
  const std::vector<Measurement> measured = paired_medians(
      context.repeats, {[&] {
                          return measure_ours({"optimize", ours_out.string(), source2e.string(), "lossless"});
                        },
                        [&] { return measure_command(qpdf); }});
  const Row ours = file_row("vintrelsheaf optimize lossless", measured[0], ours_out, source2e_pages);
  const Row peer =
      file_row("qpdf --object-streams=generate --recompress-flate", measured[1], qpdf_out, source2e_pages);
  const fs::path packed_out = context.work_dir / "manuals_source2e_qpdf_packed.pdf";
  const Row packed = size_row("qpdf --object-streams=generate", "qpdf",
                              {"qpdf", "--object-streams=generate", source2e.string(), packed_out.string()},
                              packed_out, source2e_pages);
  // Not a run: a row marked ok with zero times, there to show the input's size beside the outputs
  // and to serve as divisor below.
  const Row input{"(input)", Measurement{true, 0, 0, 0, {}}, "", fs::file_size(source2e)};
  print_block("optimize lossless of source2e.pdf (" + std::to_string(source2e_pages) + " pages)",
              {ours, peer, packed, input});
  // Without an output there is no size to compare, and 0 divided by the input would look like a
  // perfect result, so no goal is recorded.
  if (ours.output_bytes > 0) {
    record_goal_here("manuals optimize lossless source2e: output / input",
                     static_cast<double>(ours.output_bytes) / static_cast<double>(input.output_bytes), 1.0);
  }
}

const Registration registration{"manuals", run};

}  // namespace
}  // namespace bench
