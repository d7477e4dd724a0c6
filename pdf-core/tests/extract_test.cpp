/*
 * Runs extract_batch on small PDFs made in temporary folders and compares the files, page texts,
 * error texts and status lines it leaves with what each case expects. options_for builds the
 * options of a run and labelled the page texts its outputs should show. The later tests cover
 * which failure is reported when files are worked on by one or several workers, runs refused
 * before anything is written, cancelling, and the job body that sends its outcome to a front end.
 * Tests that write files each use a folder of their own, so no state passes between them.
 */
#include "pdf_core/extract.hpp"

#include <gtest/gtest.h>

#include "batch_fixtures.hpp"
#include "fixtures.hpp"

namespace pdf_core {
namespace {

using fixtures::TempDir;
namespace fs = std::filesystem;

// Leaves overwrite, passwords, progress and cancel at their defaults for a test to set. With the
// prefix x_, annual.pdf becomes x_annual.pdf, or x_annual_1.pdf and so on when each range gets a
// file.
ExtractOptions options_for(std::vector<FileInfo> files, const fs::path& output_dir, bool separate) {
  ExtractOptions options;
  options.files = std::move(files);
  options.output_dir = output_dir;
  options.prefix = "x_";
  options.separate_files = separate;
  return options;
}

// The texts expected on the given pages: labelled("Annual", {5}) is {"Annual 5"}. The numbers are
// those of the source pages, so a comparison shows which pages were taken and in what order.
std::vector<std::string> labelled(const std::string& label, const std::vector<int>& pages) {
  std::vector<std::string> texts;
  for (int page : pages) texts.push_back(label + " " + std::to_string(page));
  return texts;
}

TEST(Extract, LabelsRangesAsWrittenAndTheSelection) {
  // A range label is written with an en dash, while a selection label keeps the hyphens of the
  // text it was given.
  EXPECT_EQ(range_label({1, 3}), "1–3");
  EXPECT_EQ(range_label({5, 5}), "5");
  // A range without an end keeps its open dash; no page count is filled in.
  EXPECT_EQ(range_label({8, std::nullopt}), "8–");
  // Only the blanks at the ends go. The 7 is passed in, and fits the text: pages 1 to 3, page 5
  // and pages 8 to 10 of 10.
  EXPECT_EQ(selection_label(" 1-3, 5, 8- ", 10, 7), "1-3, 5, 8- → 7 pages selected");
  // A blank selection means the whole document, so it is spelled out as 1-4.
  EXPECT_EQ(selection_label(" ", 4, 4), "1-4 → 4 pages selected");
}

TEST(Extract, WritesOneFilePerInputOrOnePerRange) {
  struct Case {
    std::string text;
    bool separate;
    std::uint32_t pages;
    std::vector<std::pair<std::string, std::vector<int>>> outputs;  // name, pages
    // Left empty where the status lines are not compared.
    std::vector<std::string> status;
  };
  // "5, 1-3, 2" shows how the two modes differ. One file per input holds pages 1, 2, 3, 5, in page
  // order and with page 2 once; one file per range keeps the ranges as written, so page 2 is in
  // the second file and again in the third. "7-9" of a 5-page file comes down to page 5. Commas
  // alone give no range, and with separate files that is a success with nothing written.
  const std::vector<Case> cases = {
      {"1-3, 5, 8-",
       true,
       10,
       {{"x_annual_1.pdf", {1, 2, 3}}, {"x_annual_2.pdf", {5}}, {"x_annual_3.pdf", {8, 9, 10}}},
       {"Processing file 1 of 1: annual.pdf", "Writing range 1 of 3: pages 1–3…", "Writing range 2 of 3: pages 5…",
        "Writing range 3 of 3: pages 8–…"}},
      {"1-3, 5, 8-",
       false,
       10,
       {{"x_annual.pdf", {1, 2, 3, 5, 8, 9, 10}}},
       {"Processing file 1 of 1: annual.pdf", "Resolving page ranges (1-3, 5, 8- → 7 pages selected)…",
        "Writing x_annual.pdf…"}},
      {"",
       false,
       4,
       {{"x_annual.pdf", {1, 2, 3, 4}}},
       {"Processing file 1 of 1: annual.pdf", "Resolving page ranges (1-4 → 4 pages selected)…",
        "Writing x_annual.pdf…"}},
      {"5, 1-3, 2", false, 6, {{"x_annual.pdf", {1, 2, 3, 5}}}, {}},
      {"5, 1-3, 2", true, 6, {{"x_annual_1.pdf", {5}}, {"x_annual_2.pdf", {1, 2, 3}}, {"x_annual_3.pdf", {2}}}, {}},
      {"7-9", false, 5, {{"x_annual.pdf", {5}}}, {}},
      {"",
       true,
       3,
       {{"x_annual_1.pdf", {1, 2, 3}}},
       {"Processing file 1 of 1: annual.pdf", "Writing range 1 of 1: pages 1–3…"}},
      {" , ,", true, 3, {}, {"Processing file 1 of 1: annual.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.separate ? " separate" : ""));
    TempDir dir;
    const fs::path input = fixtures::write_file(
        dir / "annual.pdf", fixtures::make_pdf({.pages = static_cast<int>(c.pages), .label = "Annual"}));
    fixtures::EventLog log;
    ExtractOptions options = options_for({fixtures::row(input, c.text)}, dir / "out", c.separate);
    options.progress = log.sender();
    auto count = extract_batch(std::move(options));
    ASSERT_TRUE(count.ok()) << count.error().message();
    // The count is of files written, not of inputs: the one input with three ranges gives 3.
    EXPECT_EQ(*count, c.outputs.size());
    std::vector<std::string> names;
    for (const auto& [name, pages] : c.outputs) {
      names.push_back(name);
      const fs::path output = dir / "out" / name;
      EXPECT_EQ(fixtures::page_texts(output), labelled("Annual", pages)) << name;
      EXPECT_TRUE(fixtures::qpdf_check(output).ok) << name;
    }
    // The folder may not exist after a run that wrote nothing, so that counts as an empty list.
    // Comparing all names also catches an output nobody expected.
    EXPECT_EQ(fs::exists(dir / "out") ? fixtures::file_names(dir / "out") : std::vector<std::string>{}, names);
    std::vector<std::string> lines;
    for (const std::string& line : log.status_lines()) {
      // A match at position 0 means the line starts with the word. Other status lines are left out
      // of the comparison.
      if (line.rfind("Processing", 0) == 0 || line.rfind("Writing", 0) == 0 || line.rfind("Resolving", 0) == 0) {
        lines.push_back(line);
      }
    }
    if (!c.status.empty()) {
      EXPECT_EQ(lines, c.status);
    }
    // Extraction tells its progress through status lines; the events for a single file's start,
    // end or failure must not appear.
    for (const ProgressEvent& e : log.events()) {
      EXPECT_FALSE(std::holds_alternative<event::FileDone>(e) || std::holds_alternative<event::FileFailed>(e) ||
                   std::holds_alternative<event::FileStarted>(e));
    }
  }
}

TEST(Extract, FileFailuresAndTheirTexts) {
  TempDir dir;
  const fs::path plain = fixtures::write_file(dir / "plain.pdf", fixtures::make_pdf({.pages = 3, .label = "Plain"}));
  const fs::path locked = fixtures::write_file(
      dir / "locked.pdf", fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 6, .label = "Locked"}),
                                                fixtures::Cipher::Aes128, "pw", "owner"));
  const fs::path damaged = fixtures::write_file(dir / "damaged.pdf", fixtures::damaged_pdf());
  const FileInfo missing = fixtures::uninspected_row(dir / "missing.pdf");
  // A locked row knows no page count until it is unlocked.
  FileInfo locked_row = fixtures::row(locked);
  // Set to 0 whatever the fixture filled in, so that the unlocked runs below can't get their page
  // count from the row.
  locked_row.pages = 0;
  struct Case {
    std::string name;
    FileInfo file;
    bool separate;
    std::string error;
  };
  // The texts differ in form: a missing password and a bad range are reported without the "Failed
  // extracting from" lead, and the password text gives the full path where others give the file
  // name. Commas alone fail here because a single output would have no pages.
  const std::vector<Case> cases = {
      {"missing", missing, false, "Failed extracting from missing.pdf: file not found"},
      {"locked", locked_row, false, "password required for encrypted PDF: " + locked.string()},
      {"commas only", fixtures::row(plain, ",,"), false,
       "Failed extracting from plain.pdf: cannot build a PDF with zero pages"},
      {"bad range", fixtures::row(plain, "2-1"), true,
       "Invalid page range: end page 1 is before start page 2 in '2-1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extract_batch(options_for({c.file}, dir / "out", c.separate)).error().message(), c.error);
  }
  auto damaged_run = extract_batch(options_for({fixtures::uninspected_row(damaged)}, dir / "out", false));
  // Only the start is compared, since the rest of the text is qpdf's own.
  EXPECT_EQ(damaged_run.error().message().rfind("Failed extracting from damaged.pdf: qpdf error: ", 0), 0u)
      << damaged_run.error().message();
  // The folder has to exist, as is_empty throws for a missing path; what must be absent is any
  // output of the failed runs.
  EXPECT_TRUE(fs::is_empty(dir / "out"));

  // The loaded document decides the page count: the unlocked file has 6 pages though its row says 0.
  ExtractOptions unlocked = options_for({locked_row}, dir / "out", false);
  unlocked.passwords.insert(locked, "pw");
  // Passed as a copy, so the same options serve for the second run below.
  ASSERT_EQ(*extract_batch(unlocked), 1u);
  EXPECT_EQ(fixtures::page_texts(dir / "out" / "x_locked.pdf"), labelled("Locked", {1, 2, 3, 4, 5, 6}));
  // With no ranges written, the whole document counts as one range, so the single output still
  // gets the suffix _1.
  unlocked.separate_files = true;
  ASSERT_EQ(*extract_batch(unlocked), 1u);
  EXPECT_EQ(fixtures::page_texts(dir / "out" / "x_locked_1.pdf"), labelled("Locked", {1, 2, 3, 4, 5, 6}));
}

TEST(Extract, FirstFailureInInputOrderStopsTheRun) {
  // One worker makes the order certain. The ten files are alike, so none goes ahead for its size.
  fixtures::WorkerCount one(1);
  TempDir dir;
  std::vector<FileInfo> files;
  for (int i = 1; i <= 10; ++i) {
    files.push_back(fixtures::row(fixtures::write_file(dir / ("in" + std::to_string(i) + ".pdf"),
                                                       fixtures::make_pdf({.pages = 2, .label = "Run"}))));
  }
  fs::create_directories(dir / "out");
  // Stands where the second input's output should go; with overwrite off, that input fails.
  const fs::path taken = fixtures::write_file(dir / "out" / "x_in2.pdf", "already here");
  fixtures::EventLog log;
  ExtractOptions options = options_for(files, dir / "out", false);
  options.progress = log.sender();
  EXPECT_EQ(extract_batch(options).error().message(), "output file already exists: " + taken.string());
  // The first input was finished before the failure and stays; nothing from the third on was
  // written.
  EXPECT_EQ(fixtures::file_names(dir / "out"), (std::vector<std::string>{"x_in1.pdf", "x_in2.pdf"}));
  EXPECT_EQ(fixtures::read_file(taken), "already here");
  // No status line may name the third input, which shows that it was not even started.
  for (const std::string& line : log.status_lines()) EXPECT_EQ(line.find("in3.pdf"), std::string::npos) << line;

  // Several workers: the failure still decides the outcome; whatever finished stays written.
  fixtures::WorkerCount four(4);
  // Overwrite is still off, so the output of the first run would otherwise make input 1 the first
  // failure.
  fs::remove(dir / "out" / "x_in1.pdf");
  EXPECT_EQ(extract_batch(options).error().message(), "output file already exists: " + taken.string());
  // Input 1 comes before the failing one, so it must be finished whatever the other workers do.
  EXPECT_TRUE(fs::exists(dir / "out" / "x_in1.pdf"));
  options.overwrite = true;
  // With overwrite on, the file that blocked the run is replaced too, and all ten inputs count.
  EXPECT_EQ(*extract_batch(options), 10u);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(fixtures::page_texts(dir / "out" / ("x_in" + std::to_string(i) + ".pdf")), labelled("Run", {1, 2}));
  }
}

// The largest file is taken first; when it fails too, the failure reported is still the first in
// input order, and no file after that one is started once it has failed.
TEST(Extract, LargestFirstStillStopsAtTheFirstFailureInInputOrder) {
  fixtures::WorkerCount one(1);
  TempDir dir;
  std::vector<FileInfo> files;
  for (int i = 1; i <= 4; ++i) {
    // The third file is the largest and is taken first. Its output exists already, so it fails
    // before input 2 does, and input 2 must still be the one reported.
    const int pages = i == 3 ? 40 : 2;
    files.push_back(fixtures::row(fixtures::write_file(dir / ("in" + std::to_string(i) + ".pdf"),
                                                       fixtures::make_pdf({.pages = pages, .label = "Run"}))));
  }
  fs::create_directories(dir / "out");
  const fs::path second = fixtures::write_file(dir / "out" / "x_in2.pdf", "already here");
  fixtures::write_file(dir / "out" / "x_in3.pdf", "already here");
  ExtractOptions options = options_for(files, dir / "out", false);
  EXPECT_EQ(extract_batch(options).error().message(), "output file already exists: " + second.string());
  // x_in3.pdf is the file placed there above. x_in1.pdf was written after the third input failed,
  // because it comes earlier in input order; x_in4.pdf is missing because later files are no
  // longer started.
  EXPECT_EQ(fixtures::file_names(dir / "out"), (std::vector<std::string>{"x_in1.pdf", "x_in2.pdf", "x_in3.pdf"}));

  fixtures::WorkerCount four(4);
  // The timing of four workers varies, so the run is repeated. Input 4 may or may not be finished
  // before the failure, which is why only the error is compared.
  for (int run = 0; run < 5; ++run) {
    fs::remove(dir / "out" / "x_in1.pdf");
    // Does nothing if the file was not written: remove returns false for a missing path.
    fs::remove(dir / "out" / "x_in4.pdf");
    EXPECT_EQ(extract_batch(options).error().message(), "output file already exists: " + second.string());
  }
}

TEST(Extract, RefusedRunsWriteNothing) {
  TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  const std::string bytes = fixtures::make_pdf({.pages = 3, .label = "Twin"});
  // Two ranges here and one in its twin: as separate files the first gives x_t_1.pdf and
  // x_t_2.pdf, the second x_t_1.pdf again, so the clash is on the first range.
  const FileInfo first = fixtures::row(fixtures::write_file(dir / "a" / "t.pdf", bytes), "1, 2");
  const FileInfo second = fixtures::row(fixtures::write_file(dir / "b" / "t.pdf", bytes), "3");
  const fs::path out = dir / "out";
  struct Case {
    std::string name;
    std::vector<FileInfo> files;
    bool separate;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no files", {}, false, "no input files to extract"},
      {"one stem from two folders",
       {first, second},
       false,
       "duplicate output path for t.pdf: " + (out / "x_t.pdf").string()},
      {"ranges of one stem",
       {first, second},
       true,
       "duplicate output path for t.pdf: " + (out / "x_t_1.pdf").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extract_batch(options_for(c.files, out, c.separate)).error().message(), c.error);
    // Not even the output folder may be made, so the refusal has to come before it is created.
    EXPECT_FALSE(fs::exists(out));
  }
}

// Overwrite on, outputs in the inputs' own folder: an output named like an input would replace a
// whole file by a part of it. The run is refused before anything is written.
TEST(Extract, AnOutputOverAnInputIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::string bytes = fixtures::make_pdf({.pages = 3, .label = "Own"});
  // As separate files the ranges of a.pdf are named a_1.pdf and a_2.pdf, and the first of these is
  // the other input.
  const FileInfo whole = fixtures::row(fixtures::write_file(dir / "a.pdf", bytes), "1, 2");
  const FileInfo named_like_a_range = fixtures::row(fixtures::write_file(dir / "a_1.pdf", bytes), "3");
  struct Case {
    std::string name;
    std::vector<FileInfo> files;
    bool separate;
    fs::path replaced;
  };
  const std::vector<Case> cases = {
      {"one output per input", {whole}, false, dir / "a.pdf"},
      {"a range named like another input", {whole, named_like_a_range}, true, dir / "a_1.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtractOptions options = options_for(c.files, dir.path(), c.separate);
    // Without a prefix an output takes the bare name of its input, and in the same folder that is
    // the input itself.
    options.prefix = "";
    // Turned on so that the refusal can't come from the rule about existing files.
    options.overwrite = true;
    auto result = extract_batch(std::move(options));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "output file would replace an input file: " + c.replaced.string());
    // No a_2.pdf either: the harmless second range is not written when the first is refused.
    EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"a.pdf", "a_1.pdf"}));
    EXPECT_EQ(fixtures::read_file(dir / "a.pdf"), bytes);
    EXPECT_EQ(fixtures::read_file(dir / "a_1.pdf"), bytes);
  }
}

TEST(Extract, CancelledRunFailsWithTheCancelText) {
  TempDir dir;
  const FileInfo file =
      fixtures::row(fixtures::write_file(dir / "c.pdf", fixtures::make_pdf({.pages = 2, .label = "Stop"})));
  ExtractOptions options = options_for({file}, dir / "out", true);
  options.cancel = new_cancel_token();
  // Set before the run starts, so no file may be written; the output folder itself is there,
  // empty.
  options.cancel.cancel();
  EXPECT_EQ(extract_batch(options).error().message(), "Operation cancelled.");
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST(Extract, JobBodySendsTheOutcomeAndClearsTheFlagAlsoWithTheFrontEndGone) {
  TempDir dir;
  const FileInfo file =
      fixtures::row(fixtures::write_file(dir / "j.pdf", fixtures::make_pdf({.pages = 3, .label = "Job"})), "1, 3");
  struct Case {
    std::vector<FileInfo> files;
    bool front_end_gone;
    // What the front end receives: the number of files or an error text, and nothing when it has
    // gone.
    std::optional<Outcome<std::uint64_t>> outcome;
  };
  const std::vector<Case> cases = {
      {{file}, false, std::uint64_t{2}},
      {{}, false, std::string("no input files to extract")},
      {{file}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front_end_gone);
    ExtractOptions job = options_for(c.files, dir / "out", true);
    // The last case writes the same names as the first.
    job.overwrite = true;
    auto [flag, outcome] =
        fixtures::run_on_operation_thread<std::uint64_t>(run_extract_batch, std::move(job), c.front_end_gone);
    // The flag must be clear after a success, after a failure and with no one left to receive the
    // outcome.
    EXPECT_FALSE(flag.is_set());
    EXPECT_EQ(outcome, c.outcome);
  }
  // The suffix counts ranges, not pages: page 3 is the second range, so it is in x_j_2.pdf.
  EXPECT_EQ(fixtures::file_names(dir / "out"), (std::vector<std::string>{"x_j_1.pdf", "x_j_2.pdf"}));
}

}  // namespace
}  // namespace pdf_core
