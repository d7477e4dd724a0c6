// Split, Mix and Insert on documents of several thousand pages of the real book, each next to
// the peer tools that do the same job.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pdf_core/insert.hpp"
#include "pdf_core/options.hpp"
#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int copies = 10;
constexpr int split_copies = 8;

// An empty directory of its own for one tool's outputs.
fs::path fresh_dir(const Context& context, const std::string& name) {
  const fs::path dir = context.work_dir / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::uint64_t directory_bytes(const fs::path& dir) {
  std::uint64_t total = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

std::vector<fs::path> pdfs_in(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The outputs of each tool, input and kind of folder are checked whole (every file with `qpdf
// --check` and its page count) the first time a bench run makes them, on all cores at once; after
// that (the other core setting, the same split again) the count and a fixed sample of them: the
// first, the last and every 64th, since the same run of the same tool wrote them alike.
std::string check_chunks(const fs::path& dir, std::size_t expected, const std::string& key) {
  static std::set<std::string> checked_whole;
  const std::vector<fs::path> files = pdfs_in(dir);
  if (files.size() != expected) return std::to_string(files.size()) + " files != " + std::to_string(expected);
  const bool whole = checked_whole.insert(key).second;
  std::vector<fs::path> chosen;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (whole || i == 0 || i + 1 == files.size() || i % 64 == 0) chosen.push_back(files[i]);
  }
  std::vector<std::string> checks(chosen.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  const std::size_t count = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), chosen.size());
  for (std::size_t t = 0; t < count; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1)) < chosen.size();) checks[i] = check_output(chosen[i], 1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (checks[i] != "ok") return chosen[i].filename().string() + ": " + checks[i];
  }
  return "ok";
}

// Split after every page, by us and the peers; pdfseparate only where it finishes in seconds. Into
// an empty folder (emptied before every run, untimed), or into one that holds the outputs of the
// run before, which every tool then replaces: a replaced file is flushed to the disk before it
// takes the old one's place, which costs system time per file.
void split_block(const Context& context, const fs::path& input, pdf_core::Compression compression,
                 bool with_pdfseparate, bool populated, bool goals) {
  const std::uint32_t pages = page_count(input);
  const bool uncompress = compression == pdf_core::Compression::Uncompress;
  std::vector<Row> rows;

  const auto chunks_row = [&](std::string tool, const Measurement& m, const fs::path& dir) {
    const std::string key = tool + " " + input.string() + (populated ? " replaced" : "");
    rows.push_back({std::move(tool), m, m.ok ? check_chunks(dir, pages, key) : "", m.ok ? directory_bytes(dir) : 0});
  };
  const fs::path ours_dir = fresh_dir(context, "split_ours");
  const fs::path qpdf_dir = fresh_dir(context, "split_qpdf");
  const auto ours_run = [&] {
    return measure_ours(
        {"--compression", uncompress ? "uncompress" : "compress", "split", ours_dir.string(), input.string()});
  };
  std::vector<std::string> qpdf_argv{"qpdf", "--split-pages", input.string(), (qpdf_dir / "page.pdf").string()};
  if (uncompress) qpdf_argv.insert(qpdf_argv.begin() + 1, "--stream-data=uncompress");
  const auto qpdf_run = [&] { return measure_command(qpdf_argv); };
  if (populated) {
    (void)ours_run();
    (void)qpdf_run();
  }
  const auto measured = paired_medians(context.repeats, {ours_run, qpdf_run}, [&](std::size_t run) {
    if (!populated) fresh_dir(context, run == 0 ? "split_ours" : "split_qpdf");
  });
  chunks_row(uncompress ? "vintrelsheaf split (Uncompress)" : "vintrelsheaf split (default: Compress)", measured[0],
             ours_dir);
  chunks_row(uncompress ? "qpdf --split-pages (uncompress)" : "qpdf --split-pages", measured[1], qpdf_dir);
  if (!populated) {
    const fs::path packed_dir = fresh_dir(context, "split_qpdf_packed");
    std::vector<std::string> packed_argv = qpdf_argv;
    packed_argv.back() = (packed_dir / "page.pdf").string();
    packed_argv.insert(packed_argv.begin() + 1, "--object-streams=generate");
    chunks_row("qpdf --object-streams=generate (one run)", measure_command(packed_argv), packed_dir);
    if (uncompress) fs::remove_all(packed_dir);
  }
  if (!uncompress && !populated && tool_available("pdftk")) {
    const fs::path pdftk_dir = fresh_dir(context, "split_pdftk");
    // pdftk takes seconds a run: it is measured once.
    chunks_row("pdftk burst (one run)",
               measure_command({"pdftk", input.string(), "burst", "output", (pdftk_dir / "page_%04d.pdf").string()}),
               pdftk_dir);
  }
  if (with_pdfseparate && tool_available("pdfseparate")) {
    const fs::path separate_dir = fresh_dir(context, "split_pdfseparate");
    chunks_row("pdfseparate",
               run_peer(context.repeats, {"pdfseparate", input.string(), (separate_dir / "page_%d.pdf").string()}),
               separate_dir);
  }
  const std::string title = "split " + std::to_string(pages) + (uncompress ? " image-heavy" : "") +
                            " pages after every page" + (uncompress ? ", uncompressed" : "") +
                            (populated ? ", into a folder holding the outputs (replaced)" : ", into an empty folder");
  print_block(title, rows);
  if (goals) {
    const std::string where = populated ? " (folder holding the outputs)" : "";
    record_goal_here("split " + std::to_string(pages) + " pages" + where + ": time / qpdf --split-pages",
                     time_ratio(rows[0], rows[1]), 0.5);
    record_goal_here("split " + std::to_string(pages) + " pages" + where + ": peak / qpdf --split-pages",
                     memory_ratio(rows[0], rows[1]), 1.5);
  }
  if (uncompress) {
    // Two writers once decoded two chunks' images at once: the peak of this split is a goal too.
    record_goal_here("split " + std::to_string(pages) + " image-heavy pages, uncompressed: peak / qpdf --split-pages",
                     memory_ratio(rows[0], rows[1]), 1.5);
    // The decoded outputs are large; they are not kept after the run.
    fs::remove_all(ours_dir);
    fs::remove_all(qpdf_dir);
  }
}

// Pages of distinct large Flate images: copies of the two image documents under names of their
// own, so that every page keeps images of its own when qpdf joins them.
fs::path image_book(const Context& context, int copies) {
  const fs::path path = context.work_dir / ("images_x" + std::to_string(copies) + ".pdf");
  if (fs::exists(path)) return path;
  const fs::path parts = fresh_dir(context, "image_parts");
  std::string command = "qpdf --empty --pages";
  for (int i = 0; i < copies; ++i) {
    for (const char* name : {"images.pdf", "issue1905.pdf"}) {
      const fs::path copy = parts / (std::to_string(i) + "_" + name);
      fs::copy_file(context.data_dir / name, copy);
      command += " '" + copy.string() + "'";
    }
  }
  command += " -- '" + path.string() + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not prepare %s\n", path.c_str());
  return path;
}

void run_split(const Context& context) {
  split_block(context, book(context), pdf_core::Compression::Compress, true, false, false);
  // The 2,816 pages of eight distinct copies of the book, the split the goals are set on.
  const fs::path joined = joined_distinct_copies(context, split_copies);
  split_block(context, joined, pdf_core::Compression::Compress, false, false, true);
  split_block(context, joined, pdf_core::Compression::Compress, false, true, true);
  split_block(context, image_book(context, 6), pdf_core::Compression::Uncompress, false, false, false);
}

// Two inputs of 3520 and 1760 pages taking turns page by page, the second last to first.
void run_mix(const Context& context) {
  const fs::path a = joined_book(context, copies);
  const fs::path b = joined_book(context, copies / 2);
  const std::uint32_t a_pages = page_count(a), b_pages = page_count(b);
  const std::uint32_t expected = a_pages + b_pages;
  const fs::path out_dir = fresh_dir(context, "mix");
  std::vector<Row> rows;

  const fs::path ours_out = out_dir / "ours.pdf";
  const Measurement ours = median_of(context.repeats, [&] {
    return measure_ours({"mix", ours_out.string(), a.string(), b.string()});
  });
  rows.push_back(file_row("vintrelsheaf mix (default: Compress)", ours, ours_out, expected));

  const fs::path qpdf_out = out_dir / "qpdf.pdf";
  const Measurement qpdf = median_of(context.repeats, [&] {
    return measure_command(
        {"qpdf", "--collate", "--empty", "--pages", a.string(), "1-z", b.string(), "z-1", "--", qpdf_out.string()});
  });
  rows.push_back(file_row("qpdf --collate", qpdf, qpdf_out, expected));
  const fs::path packed_out = out_dir / "qpdf_packed.pdf";
  rows.push_back(size_row("qpdf --collate, object streams", "qpdf",
                          {"qpdf", "--object-streams=generate", "--collate", "--empty", "--pages", a.string(), "1-z",
                           b.string(), "z-1", "--", packed_out.string()},
                          packed_out, expected));

  if (tool_available("pdftk")) {
    const fs::path pdftk_out = out_dir / "pdftk.pdf";
    const Measurement pdftk = measure_command(
        {"pdftk", "A=" + a.string(), "B=" + b.string(), "shuffle", "A", "Bend-1", "output", pdftk_out.string()});
    rows.push_back(file_row("pdftk shuffle (one run)", pdftk, pdftk_out, expected));
  }
  print_block("mix " + std::to_string(a_pages) + " + " + std::to_string(b_pages) + " pages, pace 1, second reversed",
              rows);
}

// Two pages of another paper after every 10 pages of the 3520-page book.
void run_insert(const Context& context) {
  constexpr std::uint32_t every = 10;
  const fs::path base = joined_book(context, copies);
  const fs::path insert = context.data_dir / "tracemonkey.pdf";
  const std::uint32_t base_pages = page_count(base);
  const std::uint32_t points = pdf_core::insertion_points(base_pages, every);
  const std::uint32_t expected = base_pages + points * 2;
  const fs::path out_dir = fresh_dir(context, "insert");
  std::vector<Row> rows;

  const fs::path ours_out = out_dir / "ours.pdf";
  const Measurement ours = median_of(context.repeats, [&] {
    return measure_ours({"insert", ours_out.string(), base.string(), insert.string(), std::to_string(every), "1-2"});
  });
  rows.push_back(file_row("vintrelsheaf insert (default: Compress)", ours, ours_out, expected));

  // The peers take the same plan spelled out as page groups.
  std::vector<std::string> qpdf_argv{"qpdf", "--empty", "--pages"};
  std::vector<std::string> pdftk_argv{"pdftk", "A=" + base.string(), "B=" + insert.string(), "cat"};
  std::vector<std::string> mutool_argv{"mutool", "merge", "-o", (out_dir / "mutool.pdf").string()};
  for (std::uint32_t first = 1; first <= base_pages; first += every) {
    const std::uint32_t last = std::min(base_pages, first + every - 1);
    const std::string range = std::to_string(first) + "-" + std::to_string(last);
    qpdf_argv.insert(qpdf_argv.end(), {base.string(), range});
    pdftk_argv.push_back("A" + range);
    mutool_argv.insert(mutool_argv.end(), {base.string(), range});
    if (last < base_pages) {
      qpdf_argv.insert(qpdf_argv.end(), {insert.string(), "1-2"});
      pdftk_argv.push_back("B1-2");
      mutool_argv.insert(mutool_argv.end(), {insert.string(), "1-2"});
    }
  }
  const fs::path qpdf_out = out_dir / "qpdf.pdf";
  qpdf_argv.insert(qpdf_argv.end(), {"--", qpdf_out.string()});
  const Measurement qpdf = median_of(context.repeats, [&] { return measure_command(qpdf_argv); });
  rows.push_back(file_row("qpdf --pages (groups)", qpdf, qpdf_out, expected));
  std::vector<std::string> packed_argv = qpdf_argv;
  const fs::path packed_out = out_dir / "qpdf_packed.pdf";
  packed_argv.back() = packed_out.string();
  packed_argv.insert(packed_argv.begin() + 1, "--object-streams=generate");
  rows.push_back(size_row("qpdf --pages, object streams", "qpdf", packed_argv, packed_out, expected));

  // The two slow peers (seconds to minutes per run) are measured once whatever the repeat count.
  if (tool_available("mutool")) {
    rows.push_back(
        file_row("mutool merge (groups, one run)", measure_command(mutool_argv), out_dir / "mutool.pdf", expected));
  }
  if (tool_available("pdftk")) {
    const fs::path pdftk_out = out_dir / "pdftk.pdf";
    pdftk_argv.insert(pdftk_argv.end(), {"output", pdftk_out.string()});
    rows.push_back(file_row("pdftk cat (groups, one run)", measure_command(pdftk_argv), pdftk_out, expected));
  }
  print_block("insert 2 pages after every " + std::to_string(every) + " of " + std::to_string(base_pages) +
                  " pages (" + std::to_string(points) + " points)",
              rows);
}

const Registration split_registration{"split", run_split};
const Registration mix_registration{"mix", run_mix};
const Registration insert_registration{"insert", run_insert};

}  // namespace
}  // namespace bench
