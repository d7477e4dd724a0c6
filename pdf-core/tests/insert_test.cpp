/*
 * Runs page insertion end to end on small labelled PDFs in a temporary directory, then reads the
 * result back by the text on its pages. The tests build a request with options_for, set a
 * password, cancel token or progress sender on it where needed, and hand it to insert_pages_every
 * or, for the job wrapper, to run_insert. Each run that should succeed gets an output path of its
 * own, since a path that is already taken is an error.
 */
#include "pdf_core/insert.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "split_fixtures.hpp"

namespace pdf_core {
namespace {

using fixtures::concat;
using fixtures::texts;

// An empty or blank pages string stands for every page of the insert file. The cancel token,
// progress sender and passwords keep their defaults, so a test that needs one changes the returned
// value.
InsertOptions options_for(const fs::path& base, const fs::path& insert, std::string pages, std::uint32_t n,
                          const fs::path& output) {
  InsertOptions options;
  options.base = base;
  options.insert = insert;
  options.insert_pages = std::move(pages);
  options.repeat_every_n = n;
  options.output = output;
  return options;
}

TEST(Insert, PointsComeAfterEveryNBasePagesButNeverAfterTheLast) {
  struct Case {
    std::uint32_t base, n, points;
  };
  // The expected counts follow (base - 1) / n in whole numbers: 10 pages every 3 give 9 / 3 = 3,
  // while 9 pages give 8 / 3 = 2, because a point after page 9 would sit at the very end.
  const Case cases[] = {{10, 3, 3}, {9, 3, 2}, {3, 3, 0}, {3, 5, 0}, {4, 3, 1}, {2, 1, 1}, {1, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(insertion_points(c.base, c.n), c.points) << c.base << " every " << c.n;
}

// The base's pages in order with the insert pages after every n of them, end to end.
TEST(Insert, PlacesTheInsertPagesAtEveryPoint) {
  struct Case {
    int base_pages;
    std::uint32_t n;
    std::string pages;
    // In order: insert pages picked, pages in the output, insertion points. In the first case 2
    // picked pages at 3 points make 10 + 2 * 3 = 16 pages.
    InsertSummary summary;
    std::vector<std::string> expected;
  };
  const auto ins = texts("Insert", {1, 2});
  // The insert file has 3 pages in every case, so an empty range puts 3 pages at each point: 9 + 3
  // * 2 = 15. When n reaches the base's page count there is no point and the base's pages come out
  // alone. Page 9 lies past the end of the insert file and resolves to its last page, 3.
  const Case cases[] = {
      {10,
       3,
       "1, 2",
       {2, 16, 3},
       concat({texts("Base", 1, 3), ins, texts("Base", 4, 6), ins, texts("Base", 7, 9), ins, texts("Base", 10, 10)})},
      {9,
       3,
       "",
       {3, 15, 2},
       concat({texts("Base", 1, 3), texts("Insert", 1, 3), texts("Base", 4, 6), texts("Insert", 1, 3),
               texts("Base", 7, 9)})},
      {3, 3, "1", {1, 3, 0}, texts("Base", 1, 3)},
      {3, 5, "1", {1, 3, 0}, texts("Base", 1, 3)},
      {2, 1, "9", {1, 3, 1}, concat({texts("Base", {1}), texts("Insert", {3}), texts("Base", {2})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base_pages) + " every " + std::to_string(c.n));
    // A fresh directory for each case keeps out.pdf free; a file left by the case before would be
    // refused as already existing.
    fixtures::TempDir dir;
    const fs::path base = fixtures::labelled_pdf(dir.path(), "base.pdf", c.base_pages, "Base");
    const fs::path insert = fixtures::labelled_pdf(dir.path(), "insert.pdf", 3, "Insert");
    auto summary = insert_pages_every(options_for(base, insert, c.pages, c.n, dir / "out.pdf"));
    // This check is fatal because the next line dereferences the summary, which holds a value only
    // on success.
    ASSERT_TRUE(summary.ok()) << summary.error().message();
    EXPECT_EQ(*summary, c.summary);
    EXPECT_TRUE(fixtures::shows_pages(dir / "out.pdf", c.expected));
  }
}

TEST(Insert, StatusLines) {
  struct Case {
    std::string pages;
    std::string resolving;
  };
  // The insert file has 4 pages, so the open range 2- covers pages 2 to 4, and a blank range is
  // reported as the full 1-4.
  const Case cases[] = {
      {"2-", "Resolving insert page range (2- → 3 pages)…"},
      {"  ", "Resolving insert page range (1-4 → 4 pages)…"},
  };
  for (const Case& c : cases) {
    fixtures::TempDir dir;
    const fs::path base = fixtures::labelled_pdf(dir.path(), "base.pdf", 5, "Base");
    const fs::path insert = fixtures::labelled_pdf(dir.path(), "insert.pdf", 4, "Insert");
    fixtures::ProgressLog log;
    // Every 2 pages of a 5-page base gives (5 - 1) / 2 = 2 points, the number in the fourth status
    // line.
    InsertOptions options = options_for(base, insert, c.pages, 2, dir / "result.pdf");
    options.progress = log.sender;
    ASSERT_TRUE(insert_pages_every(std::move(options)).ok());
    // The whole list is compared, which pins the order of the steps as well: the range is resolved
    // after both files are loaded, because its end depends on the insert file's page count.
    EXPECT_EQ(fixtures::status_texts(log.drain()),
              (std::vector<std::string>{
                  "Loading base PDF: base.pdf (5 pages)…", "Loading insert PDF: insert.pdf (4 pages)…", c.resolving,
                  "Inserting pages every 2 pages (2 insertion points)…", "Writing output: result.pdf…"}));
  }
}

// One file as both base and insert: each occurrence of a page is a page object of its own and
// the page tree stays valid.
TEST(Insert, TheBaseAsItsOwnInsertGivesEveryPageItsOwnObject) {
  fixtures::TempDir dir;
  const fs::path base = fixtures::labelled_pdf(dir.path(), "base.pdf", 4, "Base");
  // The one point, (4 - 1) / 2 = 1, falls after page 2, so page 1 occurs twice and the total is 5.
  auto summary = insert_pages_every(options_for(base, base, "1", 2, dir / "out.pdf"));
  ASSERT_TRUE(summary.ok()) << summary.error().message();
  EXPECT_EQ(*summary, (InsertSummary{1, 5, 1}));
  EXPECT_TRUE(fixtures::shows_pages(dir / "out.pdf", texts("Base", {1, 2, 1, 3, 4})));
}

TEST(Insert, Failures) {
  fixtures::TempDir dir;
  const fs::path base = fixtures::labelled_pdf(dir.path(), "base.pdf", 4, "Base");
  const fs::path insert = fixtures::labelled_pdf(dir.path(), "insert.pdf", 2, "Insert");
  const fs::path pageless = fixtures::write_file(dir / "empty.pdf", fixtures::pageless_pdf());
  const fs::path damaged = fixtures::write_file(dir / "damaged.pdf", fixtures::damaged_pdf());
  const fs::path locked = fixtures::locked_pdf(dir.path(), "locked.pdf", 2, "Insert", fixtures::Cipher::Aes128);
  // The known content lets the end of the test show that the refused runs left this file alone.
  const fs::path taken = fixtures::write_file(dir / "taken.pdf", "mine");
  const fs::path out = dir / "out.pdf";
  struct Case {
    const char* what;
    InsertOptions options;
    std::string error;  // a prefix when it ends with ": "
  };
  // Changes its own copy of the options, so a case can alter one field inside the table.
  const auto with = [](InsertOptions options, auto change) {
    change(options);
    return options;
  };
  // The first three cases break two rules at once to fix which error wins: a missing base is
  // reported before a missing insert file, a missing insert file before interval 0, and interval 0
  // before a taken destination.
  const Case cases[] = {
      {"base missing", options_for(dir / "no.pdf", dir / "none.pdf", "", 1, out),
       "File not found: " + display(dir / "no.pdf")},
      {"insert missing", options_for(base, dir / "none.pdf", "", 0, out),
       "File not found: " + display(dir / "none.pdf")},
      {"interval 0", options_for(base, insert, "", 0, taken),
       "Invalid page range: repeat_every_n must be greater than 0"},
      {"destination taken", options_for(base, insert, "", 1, taken), "output file already exists: " + display(taken)},
      {"cancelled",
       with(options_for(base, insert, "", 1, out), [](InsertOptions& o) { o.cancel = fixtures::cancelled_token(); }),
       "Operation cancelled."},
      {"base without pages", options_for(pageless, insert, "", 1, out), "base PDF has no pages"},
      {"base damaged", options_for(damaged, insert, "", 1, out), "qpdf error: "},
      {"insert damaged", options_for(base, damaged, "", 1, out), "Failed loading insert PDF: qpdf error: "},
      {"insert locked, without its password", options_for(base, locked, "", 1, out),
       "password required for encrypted PDF: " + display(locked)},
      {"insert with a wrong password",
       with(options_for(base, locked, "", 1, out),
            [&](InsertOptions& o) { o.passwords = fixtures::password_for(locked, "nope"); }),
       "incorrect password"},
      {"insert without pages", options_for(base, pageless, "", 1, out),
       "Invalid page range: no insert pages resolved from insert_pages"},
      {"range that does not parse", options_for(base, insert, "0", 1, out),
       "Invalid page range: page numbers are 1-based; got 0 in '0'"},
  };
  for (const Case& c : cases) {
    auto summary = insert_pages_every(c.options);
    ASSERT_FALSE(summary.ok()) << c.what;
    // The text after such a prefix comes from qpdf, so only the fixed part is compared; other
    // messages must match in full.
    if (c.error.ends_with(": ")) {
      EXPECT_TRUE(summary.error().message().starts_with(c.error)) << c.what << ": " << summary.error().message();
    } else {
      EXPECT_EQ(summary.error().message(), c.error) << c.what;
    }
  }
  // The cases share these two paths, so one check after the loop covers them all: no failure,
  // early or late, may touch an existing file or leave an output behind.
  EXPECT_EQ(fixtures::read_file(taken), "mine");
  EXPECT_FALSE(fs::exists(out));
}

TEST(Insert, EncryptedFilesOpenWithTheirPasswords) {
  fixtures::TempDir dir;
  const fs::path base = fixtures::labelled_pdf(dir.path(), "base.pdf", 2, "Base");
  const fs::path locked = fixtures::locked_pdf(dir.path(), "locked.pdf", 2, "Insert");
  InsertOptions options = options_for(base, locked, "2", 1, dir / "out.pdf");
  options.passwords = fixtures::password_for(locked, fixtures::locked_password);
  auto summary = insert_pages_every(std::move(options));
  ASSERT_TRUE(summary.ok()) << summary.error().message();
  EXPECT_TRUE(
      fixtures::shows_pages(dir / "out.pdf", concat({texts("Base", {1}), texts("Insert", {2}), texts("Base", {2})})));
}

TEST(Insert, JobBodySendsTheSummaryOnceAndClearsTheRunFlag) {
  fixtures::TempDir dir;
  const fs::path base = fixtures::labelled_pdf(dir.path(), "base.pdf", 4, "Base");
  const fs::path insert = fixtures::labelled_pdf(dir.path(), "insert.pdf", 1, "Insert");
  auto [done, cleared] = fixtures::run_to_outcome<InsertSummary>([&](auto outcome, auto flag) {
    run_insert(options_for(base, insert, "", 2, dir / "out.pdf"), {}, std::move(outcome), std::move(flag));
  });
  // One insert page at the single point after page 2 makes 4 + 1 = 5 pages.
  EXPECT_EQ(done, (Outcome<InsertSummary>{InsertSummary{1, 5, 1}}));
  EXPECT_TRUE(cleared);
  auto [failed, cleared_too] = fixtures::run_to_outcome<InsertSummary>([&](auto outcome, auto flag) {
    run_insert(options_for(base, insert, "", 0, dir / "out2.pdf"), {}, std::move(outcome), std::move(flag));
  });
  // A failed run sends its outcome too, as the message text, and clears the flag just as a
  // successful one does.
  EXPECT_EQ(failed,
            (Outcome<InsertSummary>{std::string("Invalid page range: repeat_every_n must be greater than 0")}));
  EXPECT_TRUE(cleared_too);
}

}  // namespace
}  // namespace pdf_core
