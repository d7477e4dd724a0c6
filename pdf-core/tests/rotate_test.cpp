/*
 * Checks batch rotation from the choice of pages through to the files it writes. The first tests
 * call the page selection and the rotation arithmetic directly; the later ones run whole batches
 * over generated PDFs, then read the outputs back and compare their rotations, order, messages and
 * progress events. Two helpers carry most of it: one builds the options for a run, the other reads
 * the /Rotate values a written file holds. Runs that are refused or cancelled are checked for what
 * they leave on disk.
 */
#include "pdf_core/rotate.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "batch_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {
namespace {

using fixtures::TempDir;
namespace fs = std::filesystem;

// Every output gets the prefix "r_", so in.pdf is written as r_in.pdf. Overwriting stays at its
// default, which is why tests that write the same output more than once switch it on themselves.
RotateOptions options_for(std::vector<FileInfo> files, const fs::path& output_dir, RotationTarget target,
                          RotationAngle angle = RotationAngle::Cw90) {
  RotateOptions options;
  options.files = std::move(files);
  options.output_dir = output_dir;
  options.prefix = "r_";
  options.target = std::move(target);
  options.angle = angle;
  return options;
}

// The /Rotate each page of a written file holds itself.
std::vector<std::int64_t> own_rotations(const fs::path& path) {
  auto document = load_document(path, std::nullopt);
  EXPECT_TRUE(document.ok()) << path;
  std::vector<std::int64_t> rotations;
  // EXPECT does not stop the function, so a file that failed to load has to leave here before the
  // document is used. The empty list then also fails the caller's comparison.
  if (!document) return rotations;
  for (const ObjectRef& ref : document->page_refs()) {
    // A page without an integer /Rotate of its own is recorded as -1, a value that no test
    // expects, so a missing entry cannot pass for a rotation of 0.
    rotations.push_back(document->get(ref)->as_dictionary()->get_integer("Rotate").value_or(-1));
  }
  return rotations;
}

// Two filters meet here: the target chosen for the whole run and the page range of the single row.
// A page is turned when both take it in.
TEST(Rotate, ChoosesTheTargetsPagesWithinEachRowsOwnRange) {
  struct Case {
    RotationTarget target;
    std::string row;
    std::uint32_t pages;
    std::vector<std::uint32_t> expected;
  };
  // Ranges are cut to the file: "8-9" on 5 pages becomes page 5, and "3-9" becomes 3 to 5, which
  // together with "1-4" leaves 3 and 4. Duplicates fall away and the result is in page order, so
  // "4-, 1" gives 1, 4, 5. An empty row means all pages, but a row of just a comma means none.
  const std::vector<Case> cases = {
      {RotationTarget::all_pages(), "", 3, {1, 2, 3}},
      {RotationTarget::even_pages(), "", 1, {}},
      {RotationTarget::even_pages(), "", 6, {2, 4, 6}},
      {RotationTarget::odd_pages(), "", 5, {1, 3, 5}},
      {RotationTarget::page_range("3-"), "", 5, {3, 4, 5}},
      {RotationTarget::page_range("8-9"), "", 5, {5}},
      {RotationTarget::page_range("2, 4-4, 2"), "", 5, {2, 4}},
      {RotationTarget::page_range(" , "), "", 5, {}},
      {RotationTarget::even_pages(), "1-3", 5, {2}},
      {RotationTarget::all_pages(), "4-, 1", 5, {1, 4, 5}},
      {RotationTarget::page_range("1-4"), "3-9", 5, {3, 4}},
      {RotationTarget::all_pages(), ",", 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.range + " / " + c.row);
    auto pages = rotation_pages(c.target, c.row, c.pages);
    ASSERT_TRUE(pages.ok()) << pages.error().message();
    EXPECT_EQ(*pages, c.expected);
  }
  // A target range of nothing but blanks is an error, while the " , " in the table is accepted and
  // selects no pages. The difference lies in the comma.
  EXPECT_EQ(rotation_pages(RotationTarget::page_range(" \t"), "", 5).error().message(),
            "Invalid page range: rotation page range must not be empty");
  // A range that runs backwards is refused and not swapped round.
  EXPECT_EQ(rotation_pages(RotationTarget::all_pages(), "3-1", 5).error().kind(), ErrorKind::InvalidPageRange);
}

TEST(Rotate, EffectiveRotationFollowsReferencesAndTheTreeAbove) {
  // A page below two /Pages nodes, built directly so nothing has pushed inherited values down.
  struct Case {
    std::string name;
    // An empty optional means that this level has no /Rotate entry at all, which is different from
    // an entry that is not an integer.
    std::optional<PdfObject> page, parent, grandparent;
    std::int64_t expected;
  };
  const ObjectRef page_ref{1, 0}, parent_ref{2, 0}, grandparent_ref{3, 0}, ninety_ref{4, 0};
  // The nearest entry decides, even when it cannot be used: the page's own real 90.0 gives 0 and
  // not the 180 of its parent. A reference is followed first, so the one to object 4 counts as the
  // 90 stored there.
  const std::vector<Case> cases = {
      {"own", PdfObject::integer(270), PdfObject::integer(90), std::nullopt, 270},
      {"own real", PdfObject::real(90.0), PdfObject::integer(180), std::nullopt, 0},
      {"own reference", PdfObject(ninety_ref), std::nullopt, std::nullopt, 90},
      {"from the parent", std::nullopt, PdfObject::integer(180), PdfObject::integer(90), 180},
      {"from the grandparent by reference", std::nullopt, std::nullopt, PdfObject(ninety_ref), 90},
      {"a name", PdfObject::name("East"), std::nullopt, std::nullopt, 0},
      {"none", std::nullopt, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfDocument document;
    // Builds a tree node with only the entries the case asks for, so a level without a rotation
    // has no /Rotate key.
    auto node = [](const char* type, std::optional<ObjectRef> parent, const std::optional<PdfObject>& rotate) {
      PdfDictionary dict{{"Type", PdfObject::name(type)}};
      if (parent) dict.set("Parent", *parent);
      if (rotate) dict.set("Rotate", *rotate);
      return dict;
    };
    document.set(page_ref, node("Page", parent_ref, c.page));
    document.set(parent_ref, node("Pages", grandparent_ref, c.parent));
    // The grandparent names the page as its parent: a cycle the walk must leave.
    document.set(grandparent_ref, node("Pages", page_ref, c.grandparent));
    document.set(ninety_ref, PdfObject::integer(90));
    // In the case "none" the walk climbs from page to parent to grandparent and comes back to the
    // page without finding a value. It has to notice this, end, and answer 0.
    EXPECT_EQ(effective_rotation(document, *document.get(page_ref)->as_dictionary()), c.expected);
  }
  // Results are brought into 0 to 359, also from outside a single turn: -90 + 90 is 0, 450 + 180 =
  // 630 becomes 270, and 45 + 270 stays 315 although it is no quarter turn.
  EXPECT_EQ(turned_rotation(-90, 90), 0);
  EXPECT_EQ(turned_rotation(450, 180), 270);
  EXPECT_EQ(turned_rotation(45, 270), 315);
  // The smallest 64-bit value leaves -8 when divided by 360, which is the same as 352; adding 90
  // gives 442, and one turn less is 82.
  EXPECT_EQ(turned_rotation(std::numeric_limits<std::int64_t>::min(), 90), 82);
}

// The turn is added to the rotation a page already shows, wherever that comes from, and does not
// replace it.
TEST(Rotate, TurnsEachPageFromTheRotationItShows) {
  struct Case {
    std::string name;
    std::string bytes;
    RotationAngle angle;
    std::vector<std::int64_t> expected;
  };
  // A counterclockwise quarter is a clockwise turn of 270, so 45 becomes 315. In the "indirect"
  // case the "@" page ends at 180 after a turn of 90, so its reference was read as 90, and its
  // neighbour goes from 180 to 270.
  const std::vector<Case> cases = {
      {"negative", fixtures::pdf_with_rotations({"-90"}), RotationAngle::Cw90, {0}},
      {"beyond a turn", fixtures::pdf_with_rotations({"450"}), RotationAngle::Cw180, {270}},
      {"not a quarter", fixtures::pdf_with_rotations({"45"}), RotationAngle::Ccw90, {315}},
      // Readers take a real as no rotation, so it is turned from 0.
      {"real", fixtures::pdf_with_rotations({"90.0"}), RotationAngle::Cw90, {90}},
      {"missing", fixtures::pdf_with_rotations({""}), RotationAngle::Cw90, {90}},
      {"a full turn back to 0", fixtures::pdf_with_rotations({"270"}), RotationAngle::Cw90, {0}},
      {"indirect", fixtures::pdf_with_rotations({"@", "180"}), RotationAngle::Cw90, {180, 270}},
      {"inherited",
       fixtures::make_pdf({.pages = 2, .label = "Inherit", .inherit = true, .rotate = 90}),
       RotationAngle::Cw90,
       {180, 180}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path input = fixtures::write_file(dir / "in.pdf", c.bytes);
    RotateOptions options = options_for({fixtures::row(input)}, dir / "out", RotationTarget::all_pages(), c.angle);
    // All cases write to the same r_in.pdf, so from the second one on the output already exists.
    options.overwrite = true;
    auto summary = rotate_batch(std::move(options));
    ASSERT_TRUE(summary.ok()) << summary.error().message();
    ASSERT_EQ(summary->outputs, std::vector<std::string>{(dir / "out" / "r_in.pdf").string()});
    const fs::path output = summary->outputs.front();
    EXPECT_TRUE(fixtures::qpdf_check(output).ok) << fixtures::qpdf_check(output).output;
    // The new rotation must stand on each page itself. In the inherited case both pages therefore
    // hold 180 of their own instead of changing the shared 90 above them.
    EXPECT_EQ(own_rotations(output), c.expected);
    std::vector<int> shown(c.expected.begin(), c.expected.end());
    // PDF defines /Rotate in multiples of 90, so what a viewer shows is compared for those alone.
    // The 315 case is judged by the stored value.
    if (c.expected.front() % 90 == 0) {
      EXPECT_EQ(fixtures::shown_rotations(output), shown);
    }
  }
}

// A file with no page to turn is still part of the batch: it is written, listed and reported as
// done, so the output folder holds a result for it.
TEST(Rotate, EvenPagesOfAOnePageFileStillWritesTheFileWithTheOutputOptions) {
  TempDir dir;
  const fs::path input = fixtures::write_file(dir / "one.pdf", fixtures::make_pdf({.pages = 1, .label = "Single"}));
  fixtures::EventLog log;
  RotateOptions options = options_for({fixtures::row(input)}, dir / "out", RotationTarget::even_pages());
  options.progress = log.sender();
  // The version differs from the input on purpose. With no page rotated, the new header is the
  // sign that the output options were applied and the input was not simply copied.
  options.version = PdfVersion::V1_4;
  auto summary = rotate_batch(std::move(options));
  ASSERT_TRUE(summary.ok()) << summary.error().message();
  const fs::path output = dir / "out" / "r_one.pdf";
  EXPECT_EQ(summary->outputs, std::vector<std::string>{output.string()});
  EXPECT_TRUE(summary->failures.empty());
  EXPECT_EQ(log.status_lines(),
            (std::vector<std::string>{"Rotating file 1 of 1: one.pdf", "Applying 90° clockwise to 0 pages…",
                                      "Saving r_one.pdf…"}));
  EXPECT_EQ(fixtures::read_file(output).substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(fixtures::shown_rotations(output), std::vector<int>{0});
  EXPECT_EQ(fixtures::page_texts(output), std::vector<std::string>{"Single 1"});
  EXPECT_TRUE(fixtures::qpdf_check(output).ok);
  const auto& events = log.events();
  ASSERT_FALSE(events.empty());
  // File numbers in events count from 1. std::get throws when the last event is of another kind,
  // which fails the test as well.
  EXPECT_EQ(std::get<event::FileDone>(events.back()), (event::FileDone{"one.pdf", 1}));
}

TEST(Rotate, ManyFilesOnSeveralWorkersEachKeepTheirOwnRange) {
  // Six files on four workers, so some worker has to take a second file and would show any state
  // left over from its first.
  fixtures::WorkerCount four(4);
  TempDir dir;
  // Each row is crossed with the even pages. "4-" leaves 4 and 5, of which 4 is turned; "9" is cut
  // to page 5, which is odd, so nothing is turned; "1, 3, 5" has no even page either.
  const std::vector<std::pair<std::string, std::vector<int>>> rows = {
      {"", {0, 90, 0, 90, 0}}, {"1-3", {0, 90, 0, 0, 0}},   {"4-", {0, 0, 0, 90, 0}},
      {"9", {0, 0, 0, 0, 0}},  {"2, 4", {0, 90, 0, 90, 0}}, {"1, 3, 5", {0, 0, 0, 0, 0}},
  };
  std::vector<FileInfo> files;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const fs::path input = fixtures::write_file(dir / ("f" + std::to_string(i) + ".pdf"),
                                                fixtures::make_pdf({.pages = 5, .label = "Many"}));
    files.push_back(fixtures::row(input, rows[i].first));
  }
  auto summary = rotate_batch(options_for(files, dir / "out", RotationTarget::even_pages()));
  ASSERT_TRUE(summary.ok()) << summary.error().message();
  ASSERT_EQ(summary->outputs.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first);
    const fs::path output = dir / "out" / ("r_f" + std::to_string(i) + ".pdf");
    // Outputs are listed in the order of the input, whichever worker finishes first.
    EXPECT_EQ(summary->outputs[i], output.string());
    EXPECT_EQ(fixtures::shown_rotations(output), rows[i].second);
    EXPECT_TRUE(fixtures::qpdf_check(output).ok);
    EXPECT_EQ(fixtures::page_texts(output).size(), 5u);
  }
}

TEST(Rotate, SummaryListsOutputsAndFailuresInInputOrder) {
  TempDir dir;
  const fs::path good = fixtures::write_file(dir / "good.pdf", fixtures::make_pdf({.pages = 2, .label = "Good"}));
  const fs::path locked = fixtures::write_file(
      dir / "locked.pdf", fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 2, .label = "Lock"}),
                                                fixtures::Cipher::Aes256, "user", "owner"));
  const fs::path missing = dir / "missing.pdf";
  fixtures::EventLog log;
  RotateOptions options =
      options_for({fixtures::uninspected_row(missing), fixtures::row(good), fixtures::row(locked)}, dir / "out",
                  RotationTarget::all_pages());
  options.progress = log.sender();
  // The options are passed without a move because the same ones are used again for the second run
  // below.
  auto summary = rotate_batch(options);
  ASSERT_TRUE(summary.ok()) << summary.error().message();
  EXPECT_EQ(summary->outputs, std::vector<std::string>{(dir / "out" / "r_good.pdf").string()});
  // The last number is the file's place in the input, counted from 1 and with the successes
  // included, so locked.pdf is 3 and not 2.
  const std::vector<BatchFailure> failures = {
      {"missing.pdf", "File not found: " + missing.string(), 1},
      {"locked.pdf", "password required for encrypted PDF: " + locked.string(), 3},
  };
  EXPECT_EQ(summary->failures, failures);
  // Each file must end in exactly one closing event, done or failed, which makes three for three
  // files.
  std::vector<ProgressEvent> ends;
  for (const ProgressEvent& e : log.events()) {
    if (std::holds_alternative<event::FileDone>(e) || std::holds_alternative<event::FileFailed>(e)) ends.push_back(e);
  }
  EXPECT_EQ(ends.size(), 3u);
  for (const BatchFailure& f : failures) {
    // The failures are searched for and not compared by position, since files worked on side by
    // side may finish in any order.
    EXPECT_NE(std::find(ends.begin(), ends.end(), ProgressEvent(event::FileFailed{f.name, f.error, f.number})),
              ends.end());
  }

  // With the password the locked file is rotated too.
  options.passwords.insert(locked, "user");
  // r_good.pdf is still there from the first run and has to be replaced.
  options.overwrite = true;
  summary = rotate_batch(options);
  ASSERT_TRUE(summary.ok());
  // The missing file fails again, so two outputs of three inputs are expected and the run as a
  // whole still succeeds.
  EXPECT_EQ(summary->outputs.size(), 2u);
  EXPECT_EQ(fixtures::shown_rotations(dir / "out" / "r_locked.pdf"), (std::vector<int>{90, 90}));

  // When every file fails, the run fails with the first one.
  options = options_for({fixtures::uninspected_row(missing), fixtures::row(locked)}, dir / "out",
                        RotationTarget::all_pages());
  EXPECT_EQ(rotate_batch(options).error().message(),
            "Failed rotating missing.pdf: File not found: " + missing.string());
  // The new folder holds no earlier output, so the blank range is the one reason left for the run
  // to fail.
  options = options_for({fixtures::row(good)}, dir / "out2", RotationTarget::page_range("  "));
  EXPECT_EQ(rotate_batch(options).error().message(),
            "Failed rotating good.pdf: Invalid page range: rotation page range must not be empty");
}

// These faults can be seen from the list of files alone, so the run must stop before it creates
// even the output folder.
TEST(Rotate, RefusedRunsWriteNothing) {
  TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  const std::string bytes = fixtures::make_pdf({.pages = 1, .label = "Twin"});
  const FileInfo first = fixtures::row(fixtures::write_file(dir / "a" / "x.pdf", bytes));
  const FileInfo second = fixtures::row(fixtures::write_file(dir / "b" / "x.pdf", bytes));
  FileInfo spelled = first;
  // The same file under another spelling: plain text comparison of the two paths would see two
  // inputs, yet both lead to the output r_x.pdf.
  spelled.path = dir / "a" / "." / "x.pdf";
  // Two levels that do not exist yet. The check that "out" is absent after each case shows that no
  // part of the path was created.
  const fs::path out = dir / "out" / "deeper";
  struct Case {
    std::string name;
    std::vector<FileInfo> files;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no files", {}, "no input files to rotate"},
      {"one stem from two folders",
       {first, second},
       "duplicate output path for x.pdf: " + (out / "r_x.pdf").string()},
      {"one file twice", {second, first, second}, "duplicate output path for x.pdf: " + (out / "r_x.pdf").string()},
      {"one file spelled two ways",
       {first, spelled},
       "duplicate output path for x.pdf: " + (out / "r_x.pdf").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rotate_batch(options_for(c.files, out, RotationTarget::all_pages())).error().message(), c.error);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// The output would be the input itself: refused before anything is written, overwrite or not.
TEST(Rotate, OutputOverItsOwnInputIsRefusedWhateverTheOverwrite) {
  TempDir dir;
  const fs::path input = fixtures::write_file(dir / "same.pdf", fixtures::make_pdf({.pages = 2, .label = "Same"}));
  // Page 1 is odd and would be turned, so the zeros read back below show that the input was left
  // as it was.
  RotateOptions options = options_for({fixtures::row(input)}, dir.path(), RotationTarget::odd_pages());
  // With no prefix and the input's own folder as the target, the output path is the input path.
  options.prefix = "";
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite on" : "overwrite off");
    options.overwrite = overwrite;
    EXPECT_EQ(rotate_batch(options).error().message(), "output file would replace an input file: " + input.string());
    EXPECT_EQ(fixtures::shown_rotations(input), (std::vector<int>{0, 0}));
    // The directory listing also shows that no temporary or partly written file stayed behind.
    EXPECT_EQ(dir.file_names(), std::vector<std::string>{"same.pdf"});
  }
}

TEST(Rotate, CancelledRunWritesNothing) {
  TempDir dir;
  const fs::path input = fixtures::write_file(dir / "c.pdf", fixtures::make_pdf({.pages = 2, .label = "Stop"}));
  RotateOptions options = options_for({fixtures::row(input)}, dir / "out", RotationTarget::all_pages());
  options.cancel = new_cancel_token();
  // Cancelled before the run starts, so the result does not depend on timing.
  options.cancel.cancel();
  EXPECT_EQ(rotate_batch(options).error().message(), "Operation cancelled.");
  // This call throws if the folder is missing, so the test also fixes that a cancelled run has
  // created its output folder, unlike the refused runs above.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// A job must clear its running flag on every way out, or the front end would go on believing that
// an operation is under way.
TEST(Rotate, JobBodySendsTheOutcomeAndClearsTheFlagAlsoWithTheFrontEndGone) {
  TempDir dir;
  const FileInfo file =
      fixtures::row(fixtures::write_file(dir / "j.pdf", fixtures::make_pdf({.pages = 1, .label = "Job"})));
  struct Case {
    std::vector<FileInfo> files;
    bool front_end_gone;
    // Empty when the front end is gone, as nobody is left to receive a result. Otherwise it holds
    // the summary of the run or the text of its error.
    std::optional<Outcome<BatchSummary>> outcome;
  };
  const std::vector<Case> cases = {
      {{file}, false, BatchSummary{{(dir / "out" / "r_j.pdf").string()}, {}}},
      {{}, false, std::string("no input files to rotate")},
      {{file}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front_end_gone);
    RotateOptions job = options_for(c.files, dir / "out", RotationTarget::all_pages());
    // The first and the third case write the same r_j.pdf, so the later one must be allowed to
    // replace it.
    job.overwrite = true;
    auto [flag, outcome] =
        fixtures::run_on_operation_thread<BatchSummary>(run_rotate_batch, std::move(job), c.front_end_gone);
    // Checked in all three cases: after success, after an error and with no receiver left.
    EXPECT_FALSE(flag.is_set());
    EXPECT_EQ(outcome, c.outcome);
  }
}

// Page trees and outlines nested thousands of levels deep would exhaust a thread's stack if they
// were walked by recursion.
TEST(Rotate, DeepStructuresRotateOnTheWorkers) {
  fixtures::WorkerCount two(2);
  TempDir dir;
  const FileInfo tall = fixtures::row(fixtures::write_file(dir / "tall.pdf", fixtures::deep_page_tree_pdf(800)));
  // Inspecting it reads the count the tree declares instead of walking it.
  const FileInfo too_tall =
      fixtures::row(fixtures::write_file(dir / "too_tall.pdf", fixtures::deep_page_tree_pdf(20000)));
  EXPECT_EQ(too_tall.pages, 1u);
  const FileInfo outline =
      fixtures::row(fixtures::write_file(dir / "outline.pdf", fixtures::deep_outline_pdf(20000)));
  auto summary = rotate_batch(options_for({tall, too_tall, outline}, dir / "out", RotationTarget::all_pages()));
  ASSERT_TRUE(summary.ok()) << summary.error().message();
  // The core's own walks are iterative, so even a tree 20,000 levels deep is rotated on a worker.
  EXPECT_EQ(summary->outputs.size(), 3u);
  EXPECT_TRUE(summary->failures.empty());
  // The output of the 20,000-level page tree is left out of this loop; for that file the test asks
  // that it is listed as written and not as failed.
  for (const std::string& output : {summary->outputs[0], summary->outputs[2]}) {
    EXPECT_TRUE(fixtures::qpdf_check(output).ok) << output;
    EXPECT_EQ(fixtures::shown_rotations(output), std::vector<int>{90});
  }
}

}  // namespace
}  // namespace pdf_core
