/*
 * Checks how pages of several PDFs are interleaved, from the bare turn-taking plan up to the job
 * body that reports its outcome through a callback. The plan and the status line are tested
 * without touching a file. The end-to-end tests write small labelled PDFs into a temporary folder,
 * run the mix and read the page texts of the output back, so the labels show which source page
 * landed where. Requests carry the page count of each input themselves, so it has to agree with
 * the fixture written beside it, except where a case makes it differ on purpose.
 */
#include "pdf_core/mix.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "pdf_core/reader.hpp"
#include "split_fixtures.hpp"

namespace pdf_core {
namespace {

using fixtures::concat;
using fixtures::texts;

// The page count is taken from the caller, not read from the file, so a test can state a count of
// 0 for a file that has pages. The name is the last path component; that short form is what the
// status lines and the range error show. Empty ranges select the whole count.
MixInput input_for(const fs::path& path, std::uint32_t pages, std::uint32_t pace, bool reverse = false,
                   std::string ranges = "") {
  MixInput input;
  input.file.path = path;
  input.file.name = path.filename().string();
  input.file.pages = pages;
  input.file.page_ranges = std::move(ranges);
  input.pace = pace;
  input.reverse = reverse;
  return input;
}

// Leaves overwrite, cancel, passwords and progress at their defaults; a test that needs one sets
// it on the returned value before handing it over.
MixOptions options_for(std::vector<MixInput> inputs, const fs::path& output) {
  MixOptions options;
  options.inputs = std::move(inputs);
  options.output = output;
  return options;
}

// The plan as "A1 B2 ..." with each source's path as its letter.
std::string plan_text(const PagePlan& plan) {
  std::string out;
  // The separator goes in front of each entry but the first, so an empty plan gives an empty
  // string and not a lone space.
  for (const auto& [path, page] : plan) out += (out.empty() ? "" : " ") + path.string() + std::to_string(page);
  return out;
}

TEST(Mix, TurnsFollowPaceAndOrder) {
  struct Case {
    const char* what;
    std::vector<MixSource> sources;
    std::string expected;
  };
  // In the first row A gives pages 1 and 2, B gives 1, A gives 3 and 4, B gives 2; A then has only
  // page 5 left, takes a short turn, and B closes with 3. A source that runs dry drops out while
  // the others go on, which is why B's last pages follow each other in the row with pace 9.
  const Case cases[] = {
      {"A pace 2, B pace 1", {{"A", {1, 2, 3, 4, 5}, 0, 2}, {"B", {1, 2, 3}, 0, 1}}, "A1 A2 B1 A3 A4 B2 A5 B3"},
      {"A reversed", {{"A", {5, 4, 3, 2, 1}, 0, 2}, {"B", {1, 2, 3}, 0, 1}}, "A5 A4 B1 A3 A2 B2 A1 B3"},
      {"one input, pace 3", {{"A", {1, 2, 3, 4}, 0, 3}}, "A1 A2 A3 A4"},
      {"an empty input is passed over", {{"A", {}, 0, 1}, {"B", {1, 2}, 0, 1}, {"C", {7}, 0, 4}}, "B1 C7 B2"},
      {"a pace beyond the pages", {{"A", {1, 2}, 0, 9}, {"B", {1, 2, 3}, 0, 1}}, "A1 A2 B1 B2 B3"},
      {"nothing at all", {{"A", {}, 0, 1}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_text(mix_plan(c.sources)), c.expected) << c.what;
}

TEST(Mix, StatusLineNamesEveryInputsPaceAndDirection) {
  struct Case {
    std::vector<MixInput> inputs;
    std::string expected;
  };
  // A single input is described without its name; from two inputs on, each entry carries the file
  // name and puts the direction in its own brackets.
  const Case cases[] = {
      {{input_for("a.pdf", 1, 3)}, "Interleaving pages (pace 3, normal order)…"},
      {{input_for("a.pdf", 1, 1, true)}, "Interleaving pages (pace 1, reversed)…"},
      {{input_for("a.pdf", 1, 1), input_for("b.pdf", 1, 2, true)},
       "Interleaving pages (a.pdf: pace 1 (normal), b.pdf: pace 2 (reversed))…"},
  };
  for (const Case& c : cases) EXPECT_EQ(mix_status_line(c.inputs), c.expected);
}

// A (5 pages, pace 2) and B (3 pages, pace 1) end to end, plain and with A reversed.
TEST(Mix, InterleavesTwoFiles) {
  struct Case {
    bool reverse_a;
    std::vector<std::string> expected;
    std::string interleaving;
  };
  const Case cases[] = {
      {false,
       concat({texts("Alpha", {1, 2}), texts("Bravo", {1}), texts("Alpha", {3, 4}), texts("Bravo", {2}),
               texts("Alpha", {5}), texts("Bravo", {3})}),
       "Interleaving pages (a.pdf: pace 2 (normal), b.pdf: pace 1 (normal))…"},
      {true,
       concat({texts("Alpha", {5, 4}), texts("Bravo", {1}), texts("Alpha", {3, 2}), texts("Bravo", {2}),
               texts("Alpha", {1}), texts("Bravo", {3})}),
       "Interleaving pages (a.pdf: pace 2 (reversed), b.pdf: pace 1 (normal))…"},
  };
  for (const Case& c : cases) {
    // A new folder per case keeps the second run from meeting the first run's out.pdf, which would
    // fail because overwrite is not set here.
    fixtures::TempDir dir;
    const fs::path a = fixtures::labelled_pdf(dir.path(), "a.pdf", 5, "Alpha");
    const fs::path b = fixtures::labelled_pdf(dir.path(), "b.pdf", 3, "Bravo");
    fixtures::ProgressLog log;
    MixOptions options = options_for({input_for(a, 5, 2, c.reverse_a), input_for(b, 3, 1)}, dir / "out.pdf");
    options.progress = log.sender;
    auto pages = mix_documents(std::move(options));
    ASSERT_TRUE(pages.ok()) << pages.error().message();
    // Five pages of A plus three of B; the paces change the order but not the total.
    EXPECT_EQ(*pages, 8u);
    EXPECT_TRUE(fixtures::shows_pages(dir / "out.pdf", c.expected));
    // The texts are compared as one list, so their order counts too: inputs are resolved one by
    // one before the interleaving line, and writing comes last.
    EXPECT_EQ(fixtures::status_texts(log.drain()), (std::vector<std::string>{"Resolving pages for file 1 of 2: a.pdf",
                                                                             "Resolving pages for file 2 of 2: b.pdf",
                                                                             c.interleaving, "Writing mixed PDF…"}));
  }
}

TEST(Mix, PageRangesSelectEachPageOnceInAscendingOrder) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::labelled_pdf(dir.path(), "a.pdf", 4, "Alpha");
  // "3,1,3" reduces to pages 1 and 3, so neither the order typed nor the repeat survives;
  // reversing then gives 3, 1. Both rounds write the same output, hence the overwrite option.
  for (bool reverse : {false, true}) {
    MixOptions options = options_for({input_for(a, 4, 1, reverse, "3,1,3")}, dir / "out.pdf");
    options.overwrite = true;
    ASSERT_TRUE(mix_documents(std::move(options)).ok());
    EXPECT_TRUE(
        fixtures::shows_pages(dir / "out.pdf", texts("Alpha", reverse ? std::vector{3, 1} : std::vector{1, 3})));
  }
}

// The same file in two adjacent rows: every page comes twice in a row, each time as a page
// object of its own, and the page tree stays valid.
TEST(Mix, TheSameFileTwiceGivesEveryPageItsOwnObject) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::labelled_pdf(dir.path(), "a.pdf", 3, "Alpha");
  auto pages = mix_documents(options_for({input_for(a, 3, 1), input_for(a, 3, 1)}, dir / "out.pdf"));
  ASSERT_TRUE(pages.ok()) << pages.error().message();
  // Both rows have pace 1, so the turns alternate between them: page 1 from each row, then page 2,
  // then page 3, six in total.
  EXPECT_EQ(*pages, 6u);
  EXPECT_TRUE(fixtures::shows_pages(dir / "out.pdf", texts("Alpha", {1, 1, 2, 2, 3, 3})));
}

TEST(Mix, Failures) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::labelled_pdf(dir.path(), "a.pdf", 2, "Alpha");
  const fs::path locked = fixtures::locked_pdf(dir.path(), "locked.pdf", 2, "Alpha");
  const fs::path taken = fixtures::write_file(dir / "taken.pdf", "mine");
  const fs::path missing = dir / "missing.pdf";
  struct Case {
    const char* what;
    std::vector<MixInput> inputs;
    fs::path output;
    std::string error;
    // These two members come last and have default values, so most rows can leave them out.
    CancelToken cancel = {};
    PasswordMap passwords = {};
  };
  // Several rows break more than one rule to pin down which check wins: an empty input list is
  // reported before a taken destination, and a missing file with pace 0 is reported as missing,
  // ahead of the later input whose only problem is its pace. The row that selects nothing states a
  // page count of 0 for a file that really has two.
  const Case cases[] = {
      {"no inputs, even with the destination taken", {}, taken, "no input files to mix"},
      {"destination taken", {input_for(a, 2, 1)}, taken, "output file already exists: " + display(taken)},
      {"the first bad input decides",
       {input_for(a, 2, 1), input_for(missing, 2, 0), input_for(a, 2, 0)},
       dir / "out.pdf",
       "File not found: " + display(missing)},
      {"pace 0",
       {input_for(a, 2, 1), input_for(a, 2, 0)},
       dir / "out.pdf",
       "Invalid page range: mix pace must be greater than 0"},
      {"a range that does not parse",
       {input_for(a, 2, 1, false, "1-x")},
       dir / "out.pdf",
       "Failed resolving pages for a.pdf: Invalid page range: invalid page number 'x' in '1-x'"},
      {"nothing selected", {input_for(a, 0, 1), input_for(a, 0, 3)}, dir / "out.pdf", "mix produced no pages"},
      {"cancelled", {input_for(a, 2, 1)}, dir / "out.pdf", "Operation cancelled.", fixtures::cancelled_token()},
      {"wrong password",
       {input_for(a, 2, 1), input_for(locked, 2, 1)},
       dir / "out.pdf",
       "incorrect password",
       {},
       fixtures::password_for(locked, "nope")},
  };
  for (const Case& c : cases) {
    MixOptions options = options_for(c.inputs, c.output);
    options.cancel = c.cancel;
    options.passwords = c.passwords;
    auto pages = mix_documents(std::move(options));
    ASSERT_FALSE(pages.ok()) << c.what;
    EXPECT_EQ(pages.error().message(), c.error) << c.what;
  }
  // Checked once after the whole loop: no failing case may have touched the existing file or left
  // an output behind.
  EXPECT_EQ(fixtures::read_file(taken), "mine");
  EXPECT_FALSE(fs::exists(dir / "out.pdf"));
}

TEST(Mix, EncryptedInputsOpenWithTheirPasswords) {
  fixtures::TempDir dir;
  const fs::path locked = fixtures::locked_pdf(dir.path(), "locked.pdf", 2, "Bravo", fixtures::Cipher::Rc4_40);
  const fs::path a = fixtures::labelled_pdf(dir.path(), "a.pdf", 2, "Alpha");
  MixOptions options = options_for({input_for(a, 2, 1), input_for(locked, 2, 1)}, dir / "out.pdf");
  // The password is looked up for the locked file only; the plain input opens without an entry in
  // the map.
  options.passwords = fixtures::password_for(locked, fixtures::locked_password);
  ASSERT_TRUE(mix_documents(std::move(options)).ok());
  EXPECT_TRUE(fixtures::shows_pages(
      dir / "out.pdf", concat({texts("Alpha", {1}), texts("Bravo", {1}), texts("Alpha", {2}), texts("Bravo", {2})})));
}

TEST(Mix, JobBodySendsThePageCountOnceAndClearsTheRunFlag) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::labelled_pdf(dir.path(), "a.pdf", 3, "Alpha");
  // The job body gets both the outcome sender and the run flag by move, so it holds the last say
  // over them; the helper returns what was sent and whether the flag was cleared.
  auto [done, cleared] = fixtures::run_to_outcome<std::uint32_t>([&](auto outcome, auto flag) {
    run_mix(options_for({input_for(a, 3, 2)}, dir / "out.pdf"), {}, std::move(outcome), std::move(flag));
  });
  EXPECT_EQ(done, (Outcome<std::uint32_t>{std::uint32_t{3}}));
  EXPECT_TRUE(cleared);
  auto [failed, cleared_too] = fixtures::run_to_outcome<std::uint32_t>([&](auto outcome, auto flag) {
    run_mix(options_for({}, dir / "out.pdf"), {}, std::move(outcome), std::move(flag));
  });
  // A failure travels the same way as a success, as the message text in place of the count, and
  // the flag has to clear on this path as well.
  EXPECT_EQ(failed, (Outcome<std::uint32_t>{std::string("no input files to mix")}));
  EXPECT_TRUE(cleared_too);
}

}  // namespace
}  // namespace pdf_core
