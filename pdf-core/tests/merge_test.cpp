/*
 * Runs whole merges over small PDFs built on the spot and checks the returned page count, the page
 * texts and the objects of the output. Most tests go through the local merge helper, which drains
 * the progress channel on a second thread, calls merge_documents, joins the thread and reads the
 * page texts back. The cancellation and job tests set up their own channels and threads, because
 * they act on single events or on the outcome channel. The fixture's directory holds both inputs
 * and output, so a loop whose merges succeed has to set overwrite before its second round.
 */
#include "pdf_core/merge.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {
namespace {

// texts stays empty when the merge failed or left no file, so a test checks result first and only
// then compares texts.
struct Merged {
  Result<std::uint32_t> result;
  std::vector<std::string> texts;
  std::vector<ProgressEvent> events;
};

// Runs a merge into dir/out.pdf, collecting every progress event; a written file must pass
// qpdf --check.
Merged merge(MergeOptions options, const fixtures::TempDir& dir) {
  auto [sender, receiver] = bounded_channel<ProgressEvent>(progress_channel_capacity);
  std::vector<ProgressEvent> events;
  // The reader runs alongside the merge and ends when recv yields nothing, which takes the last
  // sender going away. A structured binding cannot be captured by reference in C++17, so receiver
  // is moved in by an init-capture. events is shared by reference and belongs to this thread until
  // the join.
  std::thread reader([&, r = std::move(receiver)]() mutable {
    while (auto event = r.recv()) events.push_back(std::move(*event));
  });
  // Tests that name no output get out.pdf; the failure table uses this by leaving its path empty.
  if (options.output.empty()) options.output = dir / "out.pdf";
  // The path is copied out first, because options is moved into merge_documents and the checks
  // below still need it.
  const fs::path output = options.output;
  // Moving gives away the only sender held here. A copy kept in this scope would leave the reader
  // waiting, and the join would hang.
  options.progress = std::move(sender);
  Result<std::uint32_t> result = merge_documents(std::move(options));
  // The join comes before events is moved from, so the reader thread can no longer be appending to
  // it.
  reader.join();
  Merged merged{std::move(result), {}, std::move(events)};
  if (merged.result && fs::exists(output)) {
    const auto check = fixtures::qpdf_check(output);
    // EXPECT rather than ASSERT: a failing gtest ASSERT returns without a value, which does not
    // compile in a function returning Merged.
    EXPECT_TRUE(check.ok) << check.output;
    merged.texts = fixtures::page_texts(output);
  }
  return merged;
}

// Keeps the status texts in the order they were received and passes over the other kinds of event.
std::vector<std::string> statuses(const std::vector<ProgressEvent>& events) {
  std::vector<std::string> out;
  for (const ProgressEvent& event : events) {
    if (const auto* status = std::get_if<event::Status>(&event)) out.push_back(status->text);
  }
  return out;
}

// Both ends are included: labels("Alpha", 1, 3) gives "Alpha 1", "Alpha 2", "Alpha 3". A last
// below first gives an empty list.
std::vector<std::string> labels(const std::string& label, int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back(label + " " + std::to_string(i));
  return out;
}

// Lets the expected page lists be written as sums. The left side is taken by value, so appending
// to it leaves the caller's list alone.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MergeTest : public ::testing::Test {
 protected:
  fs::path write(const std::string& name, int pages, const std::string& label) {
    return fixtures::write_file(dir / name, fixtures::make_pdf({.pages = pages, .label = label}));
  }
  // gtest builds a new fixture object for each test, so files written by one test are not in the
  // directory object of the next.
  fixtures::TempDir dir;
};

TEST_F(MergeTest, BlankPagesFollowInputsWithAnOddPageCount) {
  write("a3.pdf", 3, "Alpha");
  write("b3.pdf", 3, "Beta");
  write("c2.pdf", 2, "Gamma");
  struct Case {
    std::vector<std::string> files;
    bool blank;
    std::vector<std::string> texts;
  };
  // A blank page reads back as an empty text. In the first row 3 Alpha pages, 1 blank and 3 Beta
  // pages make 7; without blanks the same files make 6.
  const std::vector<Case> cases = {
      {{"a3.pdf", "b3.pdf"}, true, labels("Alpha", 1, 3) + std::vector<std::string>{""} + labels("Beta", 1, 3)},
      {{"a3.pdf", "b3.pdf"}, false, labels("Alpha", 1, 3) + labels("Beta", 1, 3)},
      // An even input gets no blank page, and none ever follows the last input.
      {{"c2.pdf", "a3.pdf"}, true, labels("Gamma", 1, 2) + labels("Alpha", 1, 3)},
      {{"a3.pdf"}, true, labels("Alpha", 1, 3)},
  };
  for (const Case& c : cases) {
    MergeOptions options;
    for (const std::string& f : c.files) options.inputs.push_back(fixtures::merge_input(dir / f));
    options.add_blank_odd = c.blank;
    // Each round writes the same out.pdf, and an existing destination is refused unless this is
    // set.
    options.overwrite = true;
    Merged merged = merge(std::move(options), dir);
    // ASSERT ends the test here on failure, since the next line dereferences the result.
    ASSERT_TRUE(merged.result.ok()) << merged.result.error().message();
    // The returned count covers generated pages too, so the blank page is part of the 7 in the
    // first case.
    EXPECT_EQ(*merged.result, c.texts.size());
    EXPECT_EQ(merged.texts, c.texts);
  }
  // The blank page is A4.
  MergeOptions options;
  options.inputs = {fixtures::merge_input(dir / "a3.pdf"), fixtures::merge_input(dir / "b3.pdf")};
  options.add_blank_odd = true;
  options.overwrite = true;
  ASSERT_TRUE(merge(std::move(options), dir).result.ok());
  const PdfDocument out = fixtures::load(dir / "out.pdf");
  // The three Alpha pages take indexes 0 to 2, which makes index 3 the blank page between the
  // inputs.
  EXPECT_EQ(fixtures::numbers_of(out, fixtures::page_dict(out, 3), "MediaBox"),
            (std::vector<double>{0, 0, 595, 842}));
}

TEST_F(MergeTest, PageRangesChooseAscendingDistinctPages) {
  write("five.pdf", 5, "Five");
  write("two.pdf", 2, "Two");
  struct Case {
    std::string ranges;
    std::vector<std::string> texts;
  };
  // Order and repeats in the text have no effect: "3,1,1-2" yields pages 1, 2, 3. A range wholly
  // past the end, "7-9" of five pages, yields the last page. "4-" runs to the end, blanks around
  // it are ignored, and an empty text takes the whole file.
  const std::vector<Case> cases = {
      {"3,1,1-2", labels("Five", 1, 3)}, {"7-9", {"Five 5"}},        {"2-3", labels("Five", 2, 3)},
      {" 4- ", labels("Five", 4, 5)},    {"", labels("Five", 1, 5)},
  };
  for (const Case& c : cases) {
    MergeOptions options;
    // The second input has a fixed range of its own, so "Two 2" at the end of each result shows
    // that a range applies to its own file and not to the joined pages.
    options.inputs = {fixtures::merge_input(dir / "five.pdf", c.ranges), fixtures::merge_input(dir / "two.pdf", "2")};
    options.overwrite = true;
    Merged merged = merge(std::move(options), dir);
    ASSERT_TRUE(merged.result.ok()) << c.ranges << ": " << merged.result.error().message();
    EXPECT_EQ(merged.texts, c.texts + std::vector<std::string>{"Two 2"}) << c.ranges;
  }
}

TEST_F(MergeTest, FailuresNameTheInputUnlessTheyArePasswordFailures) {
  write("a.pdf", 2, "Alpha");
  fixtures::write_file(dir / "damaged.pdf", fixtures::damaged_pdf());
  fixtures::write_file(dir / "locked.pdf", fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 1, .label = "Locked"}),
                                                                 fixtures::Cipher::Aes256, "user", "owner"));
  // The text "old" is a marker: reading it back after the loop proves that the refused merge did
  // not touch the file.
  fixtures::write_file(dir / "existing.pdf", "old");
  struct Case {
    std::vector<FileInfo> inputs;
    std::optional<std::string> password;
    fs::path output;
    // Holds just the beginning of the expected message, so rows can stop where the text of the
    // range parser or of qpdf begins.
    std::string error;
  };
  // Password failures and missing files come through with their own message, while range and qpdf
  // failures get the "Failed while loading" prefix with the file name. In several rows a.pdf is
  // good and comes first, so the failure arrives after one input could already have been loaded.
  const std::vector<Case> cases = {
      {{}, {}, {}, "no input files to merge"},
      {{fixtures::merge_input(dir / "a.pdf")},
       {},
       dir / "existing.pdf",
       "output file already exists: " + (dir / "existing.pdf").string()},
      {{fixtures::merge_input(dir / "a.pdf"), fixtures::merge_input(dir / "missing.pdf")},
       {},
       {},
       "File not found: " + (dir / "missing.pdf").string()},
      {{fixtures::merge_input(dir / "a.pdf"), fixtures::merge_input(dir / "locked.pdf")},
       "wrong",
       {},
       "incorrect password"},
      {{fixtures::merge_input(dir / "locked.pdf")},
       {},
       {},
       "password required for encrypted PDF: " + canonical_path(dir / "locked.pdf").string()},
      {{fixtures::merge_input(dir / "a.pdf", "x")}, {}, {}, "Failed while loading a.pdf: Invalid page range: "},
      // Commas alone list no page; they do not mean the whole file as a blank text does.
      {{fixtures::merge_input(dir / "a.pdf", ", ,")},
       {},
       {},
       "Failed while loading a.pdf: Invalid page range: no pages selected from " +
           canonical_path(dir / "a.pdf").string()},
      {{fixtures::merge_input(dir / "damaged.pdf")}, {}, {}, "Failed while loading damaged.pdf: qpdf error: "},
  };
  for (const Case& c : cases) {
    MergeOptions options;
    options.inputs = c.inputs;
    options.output = c.output;
    // Passwords are stored under the canonical path, the same form the "password required" message
    // prints. Rows without a password leave the store empty, which tells a missing password from a
    // wrong one.
    if (c.password) options.passwords.insert(canonical_path(dir / "locked.pdf"), *c.password);
    Merged merged = merge(std::move(options), dir);
    ASSERT_FALSE(merged.result.ok()) << c.error;
    // substr cuts the message to the length of the expected beginning; a message shorter than that
    // still compares as different.
    EXPECT_EQ(merged.result.error().message().substr(0, c.error.size()), c.error);
    // A failed merge leaves no output behind, and this also keeps one row from affecting the next.
    EXPECT_FALSE(fs::exists(dir / "out.pdf")) << c.error;
  }
  EXPECT_EQ(fixtures::read_file(dir / "existing.pdf"), "old");

  // overwrite stays at its default, which refuses an existing file as the existing.pdf row shows.
  // The merge succeeds because the failed rows left no out.pdf.
  MergeOptions unlocked;
  unlocked.inputs = {fixtures::merge_input(dir / "locked.pdf"), fixtures::merge_input(dir / "a.pdf")};
  unlocked.passwords.insert(canonical_path(dir / "locked.pdf"), "user");
  Merged merged = merge(std::move(unlocked), dir);
  ASSERT_TRUE(merged.result.ok()) << merged.result.error().message();
  EXPECT_EQ(merged.texts, (std::vector<std::string>{"Locked 1", "Alpha 1", "Alpha 2"}));
}

TEST_F(MergeTest, StatusLinesAndPageProgress) {
  write("a.pdf", 3, "Alpha");
  write("b.pdf", 2, "Beta");
  for (bool footer : {false, true}) {
    MergeOptions options;
    options.inputs = {fixtures::merge_input(dir / "a.pdf"), fixtures::merge_input(dir / "b.pdf", "2")};
    options.add_footer = footer;
    options.overwrite = true;
    // The table of contents adds one generated page, which the page counts below depend on.
    options.toc = TocPolicy::FromFileNames;
    Merged merged = merge(std::move(options), dir);
    ASSERT_TRUE(merged.result.ok());
    // The exact order is compared, so a new, dropped or moved status line in the merge has to be
    // matched here. "Applying page ranges…" comes once, between the two loading lines, though the
    // range belongs to the second file.
    std::vector<std::string> expected = {"Loading file 1 of 2: a.pdf", "Applying page ranges…",
                                         "Loading file 2 of 2: b.pdf", "Generating table of contents…",
                                         "Merging AcroForm fields…",   "Merging bookmarks…"};
    // Footers are stamped after the bookmarks are merged and before writing, so their line goes in
    // between.
    if (footer) expected.push_back("Adding page footers…");
    expected.push_back("Writing merged PDF…");
    EXPECT_EQ(statuses(merged.events), expected);

    // The estimate starts at the rows' selected pages (doubled with footers) and never falls
    // behind the pages counted: 4 copied pages, and with footers 5 stamped ones.
    std::vector<event::Pages> pages;
    for (const ProgressEvent& e : merged.events) {
      if (const auto* p = std::get_if<event::Pages>(&e)) pages.push_back(*p);
    }
    // Guards the front and back calls below, which are undefined on an empty vector.
    ASSERT_FALSE(pages.empty());
    // Three pages of a.pdf and one of b.pdf make 4, doubled to 8 with footers. The contents page
    // is not in this first estimate.
    EXPECT_EQ(pages.front().total, footer ? 8u : 4u);
    for (const event::Pages& p : pages) EXPECT_LE(p.done, p.total);
    // The output has 5 pages with the contents page, and each gets a footer: 4 copied plus 5
    // stamped is 9. Without footers the generated page is not counted, which leaves 4.
    EXPECT_EQ(pages.back().done, footer ? 9u : 4u);
    EXPECT_EQ(pages.back().total, footer ? 9u : 4u);
  }
}

TEST_F(MergeTest, CancelLeavesNoDestination) {
  write("a.pdf", 40, "Alpha");
  // Cancelled before the start, by the front end at the first status line it sees, and at the
  // second input's, when the first input's objects are already in the file being written.
  for (int at_status : {0, 1, 2}) {
    SCOPED_TRACE(at_status);
    // A new token each round, since the previous one has been cancelled by the time the round
    // ends.
    CancelToken token = new_cancel_token();
    if (at_status == 0) token.cancel();
    // With room for one event, no backlog builds up in front of the status line at which the front
    // end cancels.
    auto [sender, receiver] = bounded_channel<ProgressEvent>(1);
    std::thread front_end([&, r = std::move(receiver)]() mutable {
      int seen = 0;
      while (auto event = r.recv()) {
        // The order of the two tests matters: seen goes up for status events alone. It is at least
        // 1 when compared, so with at_status 0 this never fires and the cancel above is the one in
        // force. The loop reads on after cancelling, until the sender is gone.
        if (std::holds_alternative<event::Status>(*event) && ++seen == at_status) token.cancel();
      }
    });
    MergeOptions options;
    options.inputs = {fixtures::merge_input(dir / "a.pdf"), fixtures::merge_input(dir / "a.pdf")};
    options.output = dir / "out.pdf";
    options.cancel = token;
    options.progress = std::move(sender);
    auto result = merge_documents(std::move(options));
    // Joined before the first ASSERT, because returning from the test with a joinable std::thread
    // would terminate the process.
    front_end.join();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "Operation cancelled.");
    // Comparing the whole listing, not just out.pdf, also catches a temporary file left beside the
    // destination.
    EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"a.pdf"}));
  }
}

TEST_F(MergeTest, JobBodySendsTheOutcomeOnceAndClearsTheRunFlag) {
  write("a.pdf", 2, "Alpha");
  struct Case {
    std::vector<FileInfo> inputs;
    bool drop_receiver;
    Outcome<std::uint32_t> outcome;
  };
  // The rows cover success with 2 + 2 pages, failure carried as its message text, and a receiver
  // that is already gone. The last one has no outcome to read and is there for the flag.
  const std::vector<Case> cases = {
      {{fixtures::merge_input(dir / "a.pdf"), fixtures::merge_input(dir / "a.pdf")}, false, 4u},
      {{}, false, std::string("no input files to merge")},
      {{fixtures::merge_input(dir / "a.pdf")}, true, 2u},
  };
  for (const Case& c : cases) {
    auto [progress, progress_rx] = bounded_channel<ProgressEvent>(progress_channel_capacity);
    auto [outcome, outcome_rx] = bounded_channel<Outcome<std::uint32_t>>(outcome_channel_capacity);
    // Closed before the worker starts, so the job is certain to find the channel closed when it
    // sends its outcome.
    if (c.drop_receiver) outcome_rx.close();
    RunFlag flag = new_run_flag();
    MergeOptions job;
    job.inputs = c.inputs;
    job.output = dir / "job.pdf";
    job.overwrite = true;
    job.cancel = new_cancel_token();
    // std::thread moves the job and both senders into the worker and copies flag, so this scope
    // keeps the receivers and one flag. Nobody reads progress_rx, so the job must finish with its
    // events unread.
    std::thread worker(run_merge, std::move(job), std::move(progress), std::move(outcome), flag);
    worker.join();
    EXPECT_FALSE(flag.is_set());
    // The worker's copy must be gone after the join, leaving the one held here.
    EXPECT_EQ(flag.use_count(), 1);
    if (c.drop_receiver) continue;
    // The worker has ended, so the outcome is already queued and a receive that does not wait is
    // enough.
    auto received = outcome_rx.try_recv();
    ASSERT_TRUE(std::holds_alternative<Outcome<std::uint32_t>>(received));
    EXPECT_EQ(std::get<Outcome<std::uint32_t>>(received), c.outcome);
    // Exactly one outcome, and every sender is gone.
    EXPECT_EQ(std::get<TryRecvError>(outcome_rx.try_recv()), TryRecvError::Disconnected);
  }
}

// A bookmark of a page left out keeps its place and its title, and leads nowhere instead of to a
// null page.
TEST_F(MergeTest, BookmarksOfDroppedPagesKeepTheirPlace) {
  // Bookmark targets count from 1: "Kept" leads to page 1 and "Dropped" to page 3, which the range
  // "1-2" leaves out.
  fixtures::write_file(
      dir / "a.pdf",
      fixtures::make_pdf({.pages = 4, .label = "Alpha", .outlines = {{"Kept", 1, {}}, {"Dropped", 3, {}}}}));
  MergeOptions options;
  options.inputs = {fixtures::merge_input(dir / "a.pdf", "1-2")};
  Merged merged = merge(std::move(options), dir);
  ASSERT_TRUE(merged.result.ok());
  EXPECT_EQ(merged.texts, labels("Alpha", 1, 2));
  const PdfDocument out = fixtures::load(dir / "out.pdf");
  const PdfDictionary& outlines = fixtures::dict_at(out, *out.catalog()->get("Outlines"));
  const PdfDictionary& first = fixtures::dict_at(out, *outlines.get("First"));
  const PdfDictionary& second = fixtures::dict_at(out, *first.get("Next"));
  // The first element of an explicit destination is the page, and it must be the reference used in
  // the output, not the one from the input file.
  EXPECT_EQ(first.get("Dest")->as_array()->front(), PdfObject(out.page_refs()[0]));
  EXPECT_EQ(*out.resolve(*second.get("Title"))->as_string(), "Dropped");
  // The sibling links are checked in both directions, since a viewer may walk the list by Next or
  // by Prev.
  EXPECT_EQ(second.get_reference("Prev"), outlines.get_reference("First"));
  // A bookmark can lead somewhere through Dest or through an action in A, so both have to be
  // absent.
  EXPECT_FALSE(second.has("Dest"));
  EXPECT_FALSE(second.has("A"));
}

// The first input's catalog is carried, but its /Version is no longer a version of the output:
// the header states the chosen one, lower or higher than the input's, and nothing contradicts it.
TEST_F(MergeTest, TheChosenVersionStandsForTheFirstInputsCatalogVersion) {
  // The header says 1.4 and the catalog 1.7. PDF lets a later catalog version override the header,
  // so a /Version /1.7 carried along would defeat a chosen 1.5.
  fixtures::write_file(dir / "later.pdf",
                       fixtures::make_pdf({.label = "Later", .version = "1.4", .catalog_entries = "/Version /1.7"}));
  write("b.pdf", 1, "Beta");
  for (const PdfVersion version : {PdfVersion::V1_5, PdfVersion::V2_0}) {
    const std::string text(version_text(version));
    SCOPED_TRACE(text);
    MergeOptions options;
    options.inputs = {fixtures::merge_input(dir / "later.pdf"), fixtures::merge_input(dir / "b.pdf")};
    options.version = version;
    options.overwrite = true;
    Merged merged = merge(std::move(options), dir);
    ASSERT_TRUE(merged.result.ok()) << merged.result.error().message();
    EXPECT_EQ(merged.texts, (std::vector<std::string>{"Later 1", "Beta 1"}));
    // Nine characters are "%PDF-", three for the version and the line break, so a longer version
    // text would fail as well.
    EXPECT_EQ(fixtures::read_file(dir / "out.pdf").substr(0, 9), "%PDF-" + text + "\n");
    EXPECT_EQ(fixtures::catalog_version_of(dir / "out.pdf"), "");
  }
}

TEST_F(MergeTest, KeepsInheritedPageAttributesAndWritesTheChosenVersion) {
  // With inherit set, size and rotation are meant to come from the page tree. The merged pages
  // hang in a different tree, so these values have to be carried over to survive.
  fixtures::write_file(
      dir / "inherit.pdf",
      fixtures::make_pdf({.pages = 3, .label = "Wide", .width = 300, .height = 200, .inherit = true, .rotate = 90}));
  write("a.pdf", 1, "Alpha");
  MergeOptions options;
  options.inputs = {fixtures::merge_input(dir / "a.pdf"), fixtures::merge_input(dir / "inherit.pdf", "2-3")};
  options.version = PdfVersion::V1_7;
  options.compression = Compression::Uncompress;
  Merged merged = merge(std::move(options), dir);
  ASSERT_TRUE(merged.result.ok());
  EXPECT_EQ(merged.texts, (std::vector<std::string>{"Alpha 1", "Wide 2", "Wide 3"}));
  // Asks pdfinfo about output pages 2 and 3, the two Wide pages, so the values are judged by a
  // reader other than this library.
  const std::string info =
      fixtures::run_command("pdfinfo -f 2 -l 3 " + fixtures::shell_quote((dir / "out.pdf").string()));
  EXPECT_NE(info.find("Page    3 size:  300 x 200 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 rot:   90"), std::string::npos) << info;
  EXPECT_EQ(fixtures::read_file(dir / "out.pdf").substr(0, 8), "%PDF-1.7");
  // One page tree, one catalog; the output is written input by input, each input's pages
  // numbered first among its objects, in page order.
  const PdfDocument out = fixtures::load(dir / "out.pdf");
  const std::vector<ObjectRef> pages = out.page_refs();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], (ObjectRef{1, 0}));
  EXPECT_LT(pages[0].number, pages[1].number);
  // The two Wide pages have consecutive numbers, with none of their fonts or contents numbered in
  // between.
  EXPECT_EQ(pages[2], (ObjectRef{pages[1].number + 1, 0}));
  std::size_t trees = 0, catalogs = 0;
  for (const auto& [ref, object] : out.objects) {
    // The comparison adds 0 or 1 for each object. A page tree or catalog copied from an input as
    // an ordinary object would push a count to 2.
    trees += object.type() == "Pages";
    catalogs += object.type() == "Catalog";
  }
  EXPECT_EQ(trees, 1u);
  EXPECT_EQ(catalogs, 1u);
}

// Footers, width normalisation and flattening draw around a page's content; content held in an
// array object must come through all three whole.
TEST_F(MergeTest, ContentHeldInAnArrayObjectSurvivesWhatIsDrawnAroundIt) {
  // Beta has a width of its own, which gives the same-width case a page to fit to the other.
  fixtures::write_file(dir / "pages.pdf",
                       fixtures::pages_pdf({{.label = "Alpha", .contents_array = true},
                                            {.width = 400, .label = "Beta", .contents_array = true}}));
  fixtures::write_file(dir / "form.pdf",
                       fixtures::form_pdf({.fields = {{.name = "Name", .value = "Alice"}}, .contents_array = true}));
  struct Case {
    const char* what;
    std::string file;
    bool footer;
    PagesNormalization normalization;
    AcroFormPolicy forms;
    std::vector<std::vector<std::string>> shown;  // per page, texts it must show
  };
  // Each row turns on one of the three operations alone. In the flatten row "Alice" is the value
  // of a form field, and it must show as page text beside the original "Form 1".
  const std::vector<Case> cases = {
      {"footers",
       "pages.pdf",
       true,
       PagesNormalization::None,
       AcroFormPolicy::MergeRenaming,
       {{"Alpha 1", "Page 1 of 2"}, {"Beta 2", "Page 2 of 2"}}},
      {"same width",
       "pages.pdf",
       false,
       PagesNormalization::SameWidth,
       AcroFormPolicy::MergeRenaming,
       {{"Alpha 1"}, {"Beta 2"}}},
      {"flatten", "form.pdf", false, PagesNormalization::None, AcroFormPolicy::Flatten, {{"Form 1", "Alice"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MergeOptions options;
    options.inputs = {fixtures::merge_input(dir / c.file)};
    options.add_footer = c.footer;
    options.pages_normalization = c.normalization;
    options.acroforms = c.forms;
    options.overwrite = true;
    Merged merged = merge(std::move(options), dir);
    ASSERT_TRUE(merged.result.ok()) << merged.result.error().message();
    // Stops on a wrong page count, as the loop below indexes both lists together.
    ASSERT_EQ(merged.texts.size(), c.shown.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      // Looks for each text anywhere in the page, since the place of added text in the extracted
      // page is not what is tested.
      for (const std::string& text : c.shown[i])
        EXPECT_NE(merged.texts[i].find(text), std::string::npos) << merged.texts[i];
    }
  }
}

TEST_F(MergeTest, AnInputWhoseCatalogIsNotTypedStillLeads) {
  fixtures::PdfBuilder pdf;
  // The page names its tree as parent and the tree names the page as a kid, so numbers are
  // reserved first and the bodies set once both are known.
  const int catalog = pdf.reserve(), tree = pdf.reserve();
  const int content = pdf.add_stream("", fixtures::page_content("Untyped", 1));
  const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int page =
      pdf.add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Contents " +
              std::to_string(content) + " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
  pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  // The catalog deliberately has no /Type, while /PageMode is the mark that is looked for in the
  // output.
  pdf.set(catalog, "<< /Pages " + std::to_string(tree) + " 0 R /PageMode /UseNone >>");
  fixtures::write_file(dir / "untyped.pdf", pdf.build(catalog));
  write("a.pdf", 1, "Alpha");
  MergeOptions options;
  options.inputs = {fixtures::merge_input(dir / "untyped.pdf"), fixtures::merge_input(dir / "a.pdf")};
  Merged merged = merge(std::move(options), dir);
  ASSERT_TRUE(merged.result.ok()) << merged.result.error().message();
  EXPECT_EQ(merged.texts, (std::vector<std::string>{"Untyped 1", "Alpha 1"}));
  const PdfDocument out = fixtures::load(dir / "out.pdf");
  // The output's catalog is typed even though the one it was taken from is not.
  EXPECT_EQ(out.catalog()->type(), "Catalog");
  EXPECT_EQ(out.catalog()->get_name("PageMode"), "UseNone");  // the first input's catalog leads
}

}  // namespace
}  // namespace pdf_core
