/*
 * Checks PDF splitting from the outside: tests build small PDFs in a temporary folder, run
 * split_document with options from a shared helper, then compare the returned paths, the text each
 * written file shows, the error message and what is left on disk. Others go in below that call,
 * asking for cut points and chunk names directly, building chunks in memory through ChunkStreams,
 * or running the split as a job body. Progress and cancellation are followed through a channel,
 * and disk flushes through an observer that one test installs and takes away again. Results are
 * asserted to be ok, or not ok, before their value or error is read.
 */
#include "pdf_core/split.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "document/carried_catalog.hpp"
#include "document/destinations.hpp"
#include "fixtures.hpp"
#include "operations/split/split_streams.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/durable.hpp"
#include "pdf_core/reader.hpp"
#include "split_fixtures.hpp"

namespace pdf_core {
namespace {

using fixtures::texts;

// Keeps the order of the paths, so comparing the result with a list also checks that the chunks
// were returned in sequence.
std::vector<std::string> names(const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const auto& path : paths) out.push_back(path.filename().string());
  return out;
}

// Fills in four fields and leaves the rest at their defaults. Tests count on overwrite being off
// unless they set it, and on the prefix, because expected names such as part_1.pdf are written out
// in full.
SplitOptions options_for(const fs::path& input, const fs::path& output_dir, SplitMode mode) {
  SplitOptions options;
  options.input = input;
  options.output_dir = output_dir;
  options.prefix = "part_";
  // The mode is taken by value, so callers looping over const cases hand in a copy and this move
  // does not touch their table.
  options.split_after = std::move(mode);
  return options;
}

// A chunk is saved under a name ending in .tmp and then renamed, so such a name found after a
// split means a save that was neither finished nor tidied up.
bool has_temporary_file(const fixtures::TempDir& dir) {
  for (const auto& name : dir.file_names()) {
    if (name.ends_with(".tmp")) return true;
  }
  return false;
}

// The width comes from the chunk count, not from the chunk's own number: 42 of 1000 gets four
// digits, p_0042.pdf, while 9 of 9 gets one. Names of one split therefore sort in chunk order.
TEST(Split, ChunkNamesArePaddedToTheDigitsOfTheChunkCount) {
  struct Case {
    std::size_t number, count;
    std::string expected;
  };
  const Case cases[] = {
      {1, 9, "p_1.pdf"},     {9, 9, "p_9.pdf"},       {1, 12, "p_01.pdf"},      {12, 12, "p_12.pdf"},
      {1, 100, "p_001.pdf"}, {100, 100, "p_100.pdf"}, {42, 1000, "p_0042.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(chunk_file_name("p_", c.number, c.count), c.expected) << c.number;
  // An empty prefix leaves the bare number, which is how a chunk can end up with the same name as
  // an input such as 1.pdf.
  EXPECT_EQ(chunk_file_name("", 3, 4), "3.pdf");
}

// Each rule end to end: the chunks' file names and the pages each file shows.
TEST(Split, RulesCutWhereTheyShould) {
  struct Case {
    const char* what;
    int pages;
    SplitMode mode;
    // First and last page of each chunk, counted from 1 and both included.
    std::vector<std::pair<int, int>> chunks;
  };
  // A cut falls after each chosen page. Odd pages of 4 cut after 1 and 3, giving 1, 2-3 and 4. The
  // list 3, 3, 1 shows that order and duplicates do not matter: the cuts are after 1 and 3. Page 5
  // of 5 shows that a cut after the last page adds no empty chunk.
  const Case cases[] = {
      {"every 3 of 10", 10, SplitMode::after_every_n_pages(3), {{1, 3}, {4, 6}, {7, 9}, {10, 10}}},
      {"every 5 of 10", 10, SplitMode::after_every_n_pages(5), {{1, 5}, {6, 10}}},
      {"every 20 of 10", 10, SplitMode::after_every_n_pages(20), {{1, 10}}},
      {"even of 5", 5, SplitMode::even_pages(), {{1, 2}, {3, 4}, {5, 5}}},
      {"odd of 4", 4, SplitMode::odd_pages(), {{1, 1}, {2, 3}, {4, 4}}},
      {"pages 3, 3, 1 of 5", 5, SplitMode::page_numbers({3, 3, 1}), {{1, 1}, {2, 3}, {4, 5}}},
      {"page 5 of 5", 5, SplitMode::page_numbers({5}), {{1, 5}}},
      {"every page of 3", 3, SplitMode::every_page(), {{1, 1}, {2, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, since the cases reuse the same chunk names and overwrite is off.
    fixtures::TempDir dir;
    const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", c.pages, "Alpha");
    // The folder named out does not exist yet; the split has to create it.
    auto written = split_document(options_for(input, dir / "out", c.mode));
    ASSERT_TRUE(written.ok()) << written.error().message();
    // Fatal on a mismatch, because the loop below indexes both lists by the same k.
    ASSERT_EQ(written->size(), c.chunks.size());
    for (std::size_t k = 0; k < c.chunks.size(); ++k) {
      // Chunk numbers start at 1 and the vector index at 0, hence k + 1.
      EXPECT_EQ((*written)[k], dir / "out" / chunk_file_name("part_", k + 1, c.chunks.size()));
      EXPECT_TRUE(fixtures::shows_pages((*written)[k], texts("Alpha", c.chunks[k].first, c.chunks[k].second)));
    }
  }
}

TEST(Split, PointsOutsideThePagesAreRefused) {
  struct Case {
    SplitMode mode;
    std::string error;
  };
  // In the second case both 9 and 0 are out of range for 5 pages, yet the error names 0, the
  // smallest, although 9 comes first in the list.
  const Case cases[] = {
      {SplitMode::page_numbers({6}), "Invalid page range: split page 6 is out of range 1-5"},
      {SplitMode::page_numbers({9, 0, 2}), "Invalid page range: split page 0 is out of range 1-5"},
      {SplitMode::after_every_n_pages(0), "Invalid page range: AfterEveryNPages requires n > 0"},
  };
  for (const Case& c : cases) {
    // Asks for the cut points alone, with the page count given as a number, so no PDF is needed
    // for these cases.
    auto points = split_points(c.mode, 5);
    ASSERT_FALSE(points.ok());
    EXPECT_EQ(points.error().message(), c.error);
    EXPECT_EQ(points.error().kind(), ErrorKind::InvalidPageRange);
  }
  // Refused before any file is written.
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 5, "Alpha");
  // Page 2 is a valid cut and page 6 is not. One good point must not be enough to start: the
  // missing folder afterwards shows that the whole list is checked before the output directory is
  // even created.
  auto written = split_document(options_for(input, dir / "out", SplitMode::page_numbers({2, 6})));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message(), "Invalid page range: split page 6 is out of range 1-5");
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(Split, AHundredChunksAreNumberedFrom001To100) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 100, "Alpha");
  auto written = split_document(options_for(input, dir / "out", SplitMode::every_page()));
  ASSERT_TRUE(written.ok()) << written.error().message();
  std::vector<std::string> expected;
  for (int k = 1; k <= 100; ++k) {
    const std::string digits = std::to_string(k);
    // Pads to three digits by hand, apart from the code under test: 7 becomes 007, 42 becomes 042,
    // and 100 gets no zeros because 3 - 3 is 0.
    expected.push_back("part_" + std::string(3 - digits.size(), '0') + digits + ".pdf");
  }
  EXPECT_EQ(names(*written), expected);
  // Opening all hundred files would be slow, so only the ends and the places where the number
  // gains a digit are read.
  for (int k : {1, 9, 10, 99, 100}) {
    EXPECT_TRUE(fixtures::shows_pages((*written)[static_cast<std::size_t>(k - 1)], texts("Alpha", k, k)));
  }
}

// The lines in order, each chunk's progress and its saving under its own line, and no other work
// between the split points and the first chunk, whatever the output options.
TEST(Split, StatusLinesAndChunkProgress) {
  // Run with both settings, since preparing compressed streams must not add status lines or move
  // work in front of the first chunk.
  for (Compression compression : {Compression::Compress, Compression::Uncompress}) {
    fixtures::TempDir dir;
    const fs::path input = fixtures::labelled_pdf(dir.path(), "book.pdf", 4, "Alpha");
    fixtures::ProgressLog log;
    // Even pages of 4 cut after 2 and 4, which gives two chunks of two pages each.
    SplitOptions options = options_for(input, dir.path(), SplitMode::even_pages());
    options.progress = log.sender;
    options.compression = compression;
    ASSERT_TRUE(split_document(std::move(options)).ok());
    const auto events = log.drain();
    EXPECT_EQ(fixtures::status_texts(events),
              (std::vector<std::string>{"Loading PDF: book.pdf (4 pages)…", "Calculating split points…",
                                        "Writing chunk 1 of 2: part_1.pdf", "Writing chunk 2 of 2: part_2.pdf"}));
    // Status, then per chunk: its line, its Pages count, the bytes of its save ending in (n, n).
    std::vector<std::string> kinds;
    // Reduces the event stream to one short word per event that matters, so the order across
    // different event types can be compared as a single list.
    for (const auto& e : events) {
      if (const auto* status = std::get_if<event::Status>(&e)) {
        // Seven characters are enough to tell the lines apart: Calculating becomes Calcula, and
        // both chunk lines become Writing.
        kinds.push_back(status->text.substr(0, 7));
      } else if (const auto* pages = std::get_if<event::Pages>(&e)) {
        // The expected values 1/2 and 2/2 for a document of four pages show that this count
        // advances per chunk, not per page.
        kinds.push_back("Pages " + std::to_string(pages->done) + "/" + std::to_string(pages->total));
      } else if (const auto* bytes = std::get_if<event::BytesWritten>(&e)) {
        // Intermediate byte counts are skipped because their number is of no interest here. The
        // closing event, where done equals total, must come exactly once per chunk, or the list
        // would hold an extra Saved.
        if (bytes->done == bytes->total) kinds.push_back("Saved");
      }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Loading", "Calcula", "Writing", "Pages 1/2", "Saved", "Writing",
                                               "Pages 2/2", "Saved"}));
  }
}

// Chunk 3 is cancelled while it is being saved: the channel holds one event, so the operation
// cannot get past chunk 3's save before the test, having seen chunk 3 begin, sets the token.
TEST(Split, CancelledAtChunkThreeKeepsChunksOneAndTwo) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 5, "Alpha");
  // With room for one event, the split has to wait in its next send until the test has received
  // the previous one. That keeps the two threads nearly in step.
  auto [sender, receiver] = bounded_channel<ProgressEvent>(1);
  const CancelToken cancel = new_cancel_token();
  SplitOptions options = options_for(input, dir / "out", SplitMode::every_page());
  options.progress = std::move(sender);
  // The token in the options and the one kept here share their state, so cancelling this one is
  // seen by the worker.
  options.cancel = cancel;
  // Empty until the worker fills it. It is read only after the join, so it needs no lock.
  std::optional<Result<std::vector<fs::path>>> result;
  // Moving the options in gives the split the only sender. The channel closes when the split is
  // done with it, which ends the receive loop below; a sender kept on this side would leave that
  // loop waiting.
  std::thread worker([&] { result.emplace(split_document(std::move(options))); });
  // Goes on receiving after the cancel instead of breaking out: the worker may be blocked sending
  // into the full channel, and the join would then never return.
  while (auto event = receiver.recv()) {
    const auto* status = std::get_if<event::Status>(&*event);
    if (status && status->text.starts_with("Writing chunk 3 of 5")) cancel.cancel();
  }
  worker.join();
  ASSERT_FALSE(result->ok());
  EXPECT_EQ(result->error().message(), "Operation cancelled.");
  std::vector<std::string> left;
  // A directory is listed in no fixed order, so the names are sorted before comparing. Listing the
  // whole folder also proves that chunk 3 left no partial or temporary file.
  for (const auto& entry : fs::directory_iterator(dir / "out")) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"part_1.pdf", "part_2.pdf"}));
  EXPECT_TRUE(fixtures::shows_pages(dir / "out" / "part_2.pdf", texts("Alpha", 2, 2)));
}

// Chunk 3's save fails (its name is taken by a directory): chunks 1 and 2 stay whole, nothing
// of chunk 3 and no temporary file is left.
TEST(Split, AFailedChunkLeavesTheEarlierOnesAndNoTemporaryFile) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 4, "Alpha");
  // A file cannot be renamed onto a directory, which gives a failure that happens at the save of
  // chunk 3.
  fs::create_directory(dir / "part_3.pdf");
  SplitOptions options = options_for(input, dir.path(), SplitMode::every_page());
  // Needed so that the taken name is not refused by the check made up front; the split then gets
  // as far as saving chunks 1 and 2.
  options.overwrite = true;
  auto written = split_document(std::move(options));
  ASSERT_FALSE(written.ok());
  EXPECT_TRUE(written.error().message().starts_with("Failed writing chunk 3: IO error: "))
      << written.error().message();
  EXPECT_TRUE(fixtures::shows_pages(dir / "part_1.pdf", texts("Alpha", 1, 1)));
  EXPECT_TRUE(fixtures::shows_pages(dir / "part_2.pdf", texts("Alpha", 2, 2)));
  EXPECT_TRUE(fs::is_directory(dir / "part_3.pdf"));
  // The split stops at the first failure, so chunk 4 never appears even though its own name was
  // free.
  EXPECT_FALSE(fs::exists(dir / "part_4.pdf"));
  EXPECT_FALSE(has_temporary_file(dir));
}

// Every chunk's name is checked before the first is written: a refused split writes nothing.
TEST(Split, ExistingChunksAreReplacedOnlyWithOverwrite) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 5, "Alpha");
  // The last chunk's name is the one taken. A check made just before each save would already have
  // written chunks 1 to 4 by then.
  fixtures::write_file(dir / "part_5.pdf", "mine");
  auto refused = split_document(options_for(input, dir.path(), SplitMode::every_page()));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "Failed writing chunk 5: output file already exists: " + display(dir / "part_5.pdf"));
  EXPECT_EQ(fixtures::read_file(dir / "part_5.pdf"), "mine");
  // The listing must hold the input and the old file alone; any other name would mean that
  // something was written before the refusal.
  EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"input.pdf", "part_5.pdf"}));

  SplitOptions options = options_for(input, dir.path(), SplitMode::every_page());
  options.overwrite = true;
  ASSERT_TRUE(split_document(std::move(options)).ok());
  EXPECT_TRUE(fixtures::shows_pages(dir / "part_5.pdf", texts("Alpha", 5, 5)));
}

// Chunks that replace files reach the disk before their renames, several at once, and the folder
// is flushed once, after the last rename. Chunks into an empty folder replace nothing and wait
// for no flush.
TEST(Split, ReplacedChunksAreFlushedBeforeTheyReplaceTheOldOnes) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 3, "Alpha");
  // One record for each call of the observer, in the order the calls came.
  struct Flush {
    SyncTarget target;
    std::string name;
    bool old_then;  // File: its chunk still held the old bytes; Directory: every chunk was new
  };
  // Flushes run several at once, so the observer can be called from different threads and must
  // guard the shared vector.
  std::mutex lock;
  std::vector<Flush> flushes;
  const auto chunk = [&](int k) { return dir / ("part_" + std::to_string(k) + ".pdf"); };
  // The observer reads the target files at the very moment of the flush. That is what makes the
  // order visible, since after the split the old bytes are gone either way.
  set_sync_observer([&](SyncTarget target, const fs::path& path) {
    std::lock_guard guard(lock);
    if (target == SyncTarget::File) {
      const std::string name = path.stem().stem().string();  // "part_2" of "part_2.x1y2z3w4.tmp"
      // Still reading old here proves that this chunk's rename has not happened yet.
      flushes.push_back({target, name, fixtures::read_file(dir / (name + ".pdf")) == "old"});
    } else {
      bool all_new = true;
      // When the folder is flushed, all three names must already lead to new PDFs; one still
      // holding old would mean a rename came after the flush.
      for (int k = 1; k <= 3; ++k) all_new = all_new && fixtures::read_file(chunk(k)).starts_with("%PDF");
      flushes.push_back({target, path.string(), all_new});
    }
  });
  SplitOptions options = options_for(input, dir.path(), SplitMode::every_page());
  options.overwrite = true;
  // Passes a copy, because the same options are used again for the second run.
  ASSERT_TRUE(split_document(options).ok());
  // The first run replaced nothing, so the observer must not have been called at all, neither for
  // a file nor for the folder.
  EXPECT_TRUE(flushes.empty());

  // Puts plain text over the chunks of the first run, so that the second run has three files to
  // replace.
  for (int k = 1; k <= 3; ++k) fixtures::write_file(chunk(k), "old");
  ASSERT_TRUE(split_document(options).ok());
  // The observer refers to locals of this test, so it is taken away before they are read without
  // the lock and before they go out of scope.
  set_sync_observer({});
  // Three files and one folder. This is fatal on a mismatch because fixed indexes follow.
  ASSERT_EQ(flushes.size(), 4u);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(flushes[i].target, SyncTarget::File);
    EXPECT_TRUE(flushes[i].old_then) << flushes[i].name;
    names.push_back(flushes[i].name);
  }
  // The file flushes may finish in any order, so only the set of names is compared. The folder's
  // place as the last entry is fixed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"part_1", "part_2", "part_3"}));
  EXPECT_EQ(flushes[3].target, SyncTarget::Directory);
  EXPECT_EQ(flushes[3].name, dir.path().string());
  EXPECT_TRUE(flushes[3].old_then);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(fixtures::shows_pages(chunk(k), texts("Alpha", k, k)));
  EXPECT_FALSE(has_temporary_file(dir));
}

// Counts the entries Linux lists for this process. The listing itself holds a descriptor while it
// runs, but it does so in each call, so two counts can still be compared.
std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The files that chunks replace are held open from their flush until after their rename, and
// let go on other threads: by the time the split returns, whether it ended whole or at a chunk
// that failed, every one of them is closed, the chunks after a failed one have left the old
// files as they were, and no temporary file is left.
TEST(Split, ReplacedFilesAreLetGoInChunkOrderWhetherTheSplitEndsWholeOrFails) {
  struct Case {
    const char* what;
    int blocked;  // the chunk whose name is taken by a folder; 0 for none
  };
  // Six chunks with the third blocked leave two before the failure and three after it, so files
  // already opened ahead for later chunks have to be let go too.
  const Case cases[] = {{"whole", 0}, {"chunk 3 fails", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir dir;
    const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 6, "Alpha");
    const auto chunk = [&](int k) { return dir / ("part_" + std::to_string(k) + ".pdf"); };
    for (int k = 1; k <= 6; ++k) {
      if (k == c.blocked) {
        fs::create_directory(chunk(k));
      } else {
        fixtures::write_file(chunk(k), "old");
      }
    }
    SplitOptions options = options_for(input, dir.path(), SplitMode::every_page());
    options.overwrite = true;
    // Taken after the setup, so that only descriptors opened by the split can make a difference.
    const std::size_t before = open_descriptors();
    auto written = split_document(std::move(options));
    // Compared as soon as the split returns, with no waiting: files closed on other threads must
    // be closed by then, not some time later.
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(written.ok(), c.blocked == 0);
    for (int k = 1; k <= 6; ++k) {
      // Chunks before the blocked one are new, the blocked name is still a folder, and later ones
      // keep the old bytes. With nothing blocked, all six are new.
      if (c.blocked == 0 || k < c.blocked) {
        EXPECT_TRUE(fixtures::shows_pages(chunk(k), texts("Alpha", k, k))) << k;
      } else if (k == c.blocked) {
        EXPECT_TRUE(fs::is_directory(chunk(k)));
      } else {
        EXPECT_EQ(fixtures::read_file(chunk(k)), "old") << k;
      }
    }
    EXPECT_FALSE(has_temporary_file(dir));
  }
}

// Overwrite on, no prefix, the input's own folder: chunk 1 is named like the input and would
// replace the whole file by its first page. Refused before anything is written.
TEST(Split, AChunkOverTheInputIsRefusedBeforeAnythingIsWritten) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "1.pdf", 3, "Alpha");
  // Kept to prove that the input is unchanged to the byte, not merely still present.
  const std::string bytes = fixtures::read_file(input);
  SplitOptions options = options_for(input, dir.path(), SplitMode::every_page());
  options.prefix = "";
  // Overwrite permits replacing other files but not the input, so the refusal must come from a
  // check of its own.
  options.overwrite = true;
  auto refused = split_document(std::move(options));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "Failed writing chunk 1: output file would replace an input file: " + display(input));
  // The names 2.pdf and 3.pdf were free, yet they must be missing too: the refusal covers the
  // whole split.
  EXPECT_EQ(dir.file_names(), std::vector<std::string>{"1.pdf"});
  EXPECT_EQ(fixtures::read_file(input), bytes);
}

TEST(Split, InputFailures) {
  fixtures::TempDir dir;
  const fs::path pageless = fixtures::write_file(dir / "empty.pdf", fixtures::pageless_pdf());
  const fs::path locked = fixtures::locked_pdf(dir.path(), "locked.pdf", 2, "Alpha");
  const fs::path good = fixtures::labelled_pdf(dir.path(), "good.pdf", 2, "Alpha");
  // A plain file used as a parent folder: creating file/out below it has to fail.
  fixtures::write_file(dir / "file", "x");
  struct Case {
    fs::path input;
    PasswordMap passwords;
    fs::path output_dir;
    // Empty where the text comes from the operating system and may vary; then only the error kind
    // is checked.
    std::string error;
  };
  const Case cases[] = {
      {dir / "missing.pdf", {}, dir / "out", "File not found: " + display(dir / "missing.pdf")},
      {pageless, {}, dir / "out", "input PDF has no pages"},
      {locked, fixtures::password_for(locked, "nope"), dir / "out", "incorrect password"},
      {good, {}, dir / "file" / "out", ""},  // the directory cannot be created
  };
  for (const Case& c : cases) {
    SplitOptions options = options_for(c.input, c.output_dir, SplitMode::every_page());
    options.passwords = c.passwords;
    auto written = split_document(std::move(options));
    ASSERT_FALSE(written.ok()) << c.input;
    if (c.error.empty()) {
      EXPECT_EQ(written.error().kind(), ErrorKind::Io) << written.error().message();
    } else {
      EXPECT_EQ(written.error().message(), c.error);
    }
  }
  // The first three cases aim at this folder, so its absence shows that the input is opened and
  // checked before any output directory is made.
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(Split, EncryptedInputOpensWithItsPassword) {
  fixtures::TempDir dir;
  const fs::path locked = fixtures::locked_pdf(dir.path(), "locked.pdf", 3, "Alpha", fixtures::Cipher::Aes128);
  // Odd pages of 3 cut after 1 and 3, which gives the chunks 1 and 2-3, hence two files with pages
  // 2 and 3 in the second.
  SplitOptions options = options_for(locked, dir / "out", SplitMode::odd_pages());
  options.passwords = fixtures::password_for(locked, fixtures::locked_password);
  auto written = split_document(std::move(options));
  ASSERT_TRUE(written.ok()) << written.error().message();
  ASSERT_EQ(written->size(), 2u);
  EXPECT_TRUE(fixtures::shows_pages((*written)[1], texts("Alpha", 2, 3)));
}

// A prefix is part of a file name: one that climbs out of the output directory is refused.
TEST(Split, APrefixCannotLeaveTheOutputDirectory) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 2, "Alpha");
  SplitOptions options = options_for(input, dir / "out", SplitMode::every_page());
  // Joined to the output folder this leads to escaped_1.pdf beside it, the very path checked at
  // the end.
  options.prefix = "../escaped_";
  auto written = split_document(std::move(options));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message(), "output file name '../escaped_1.pdf' would leave the output directory");
  EXPECT_FALSE(fs::exists(dir / "escaped_1.pdf"));
}

// The output options reach every chunk: the header version, and the streams compressed or stored
// plain, a stream shared by chunks 1 and 3 in each of them whole.
TEST(Split, OutputOptionsApplyToEveryChunk) {
  struct Case {
    Compression compression;
    PdfVersion version;
    // Whether /FlateDecode is expected in the written chunks.
    bool flate;
  };
  const Case cases[] = {{Compression::Compress, PdfVersion::V1_4, true},
                        {Compression::Uncompress, PdfVersion::V1_7, false}};
  for (const Case& c : cases) {
    fixtures::TempDir dir;
    fixtures::PdfBuilder pdf;
    // Object numbers are reserved first because the pages name the tree as their parent before the
    // tree, with its list of pages, can be written.
    const int catalog = pdf.reserve(), tree = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string hex;
    // The byte is unsigned so that the shift and mask give indexes from 0 to 15. The letter B,
    // 0x42, becomes the two digits 42.
    for (unsigned char byte : std::string("BT /F1 12 Tf 20 20 Td (Shared) Tj ET")) {
      static constexpr char digits[] = "0123456789ABCDEF";
      hex += digits[byte >> 4];
      hex += digits[byte & 15];
    }
    // The shared form is stored as hex text, closed by the > that marks the end of such data. This
    // gives the split a filter to undo whichever output option is chosen.
    const int form = pdf.add_stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 " +
                                        std::to_string(font) + " 0 R >> >> /Filter /ASCIIHexDecode",
                                    hex + ">");
    std::string kids;
    for (int i = 1; i <= 3; ++i) {
      // A long comment makes the content worth compressing.
      const std::string draw = i == 2 ? "" : " /Fx Do";
      // The newline before the % ends the drawing operators; without it nothing would change for
      // page 2, but the padding must stay a comment on every page.
      const int content =
          pdf.add_stream("", fixtures::page_content("Alpha", i) + draw + "\n%" + std::string(4000, 'x'));
      kids += std::to_string(pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                                     " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) +
                                     " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                                     " 0 R >> /XObject << /Fx " + std::to_string(form) + " 0 R >> >> >>")) +
              " 0 R ";
    }
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    const fs::path input = fixtures::write_file(dir / "input.pdf", pdf.build(catalog));
    SplitOptions options = options_for(input, dir / "out", SplitMode::every_page());
    options.compression = c.compression;
    options.version = c.version;
    auto written = split_document(std::move(options));
    ASSERT_TRUE(written.ok()) << written.error().message();
    ASSERT_EQ(written->size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_TRUE(
          fixtures::read_file((*written)[k]).starts_with("%PDF-" + std::string(version_text(c.version)) + "\n"));
      const std::string bytes = fixtures::unpacked_bytes((*written)[k]);
      // The filter name must be there when compressing and absent when storing plain, so each
      // setting is checked both ways.
      EXPECT_EQ(bytes.find("/FlateDecode") != std::string::npos, c.flate);
      // Absent for both settings: even streams stored plain are decoded first instead of being
      // copied with the filter of the input.
      EXPECT_EQ(bytes.find("/ASCIIHexDecode"), std::string::npos);
      const std::string label = "Alpha " + std::to_string(k + 1);
      EXPECT_TRUE(fixtures::shows_pages((*written)[k], {k == 1 ? label : label + "\n\nShared"}));
    }
  }
}

// A stream that a chunk copies through the form's defaults rather than through its pages is
// given the output options before that chunk is built and kept until the last chunk that copies
// it is built, however the chunks come in turn: each chunk here is prepared, built and let go
// before the next one starts, the latest any writer may build it.
TEST(Split, StreamsTheFormDefaultsReachLastAsLongAsAChunkCopiesThem) {
  struct Case {
    const char* what;
    bool default_is_xobject;  // the form's defaults hold an XObject, else a font with its file
    int used_on_page;         // the page whose resources share it, 0 for none
  };
  const Case cases[] = {
      {"a font of the form and of page 1", false, 1},
      {"a font of the form and of page 2", false, 2},
      {"a font of the form alone", false, 0},
      {"an XObject of the form and of page 1", true, 1},
  };
  // Writes an indirect reference, so 7 becomes 7 0 R.
  const auto r = [](int n) { return std::to_string(n) + " 0 R"; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::PdfBuilder pdf;
    const int catalog = pdf.reserve(), tree = pdf.reserve();
    const int plain_font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The object that the form's defaults, and in some cases a page, name as /S. For a font the
    // stream lies deeper: font, then descriptor, then font file.
    int shared = 0;
    std::string kind;
    if (c.default_is_xobject) {
      kind = "/XObject";
      shared = pdf.add_stream("/Type /XObject /Subtype /Form /BBox [0 0 20 20]",
                              "0 0 20 20 re f\n%" + std::string(400, 'x'));
    } else {
      kind = "/Font";
      // Length1 gives the length of the font data before compression, so it matches the 400 bytes
      // written here.
      const int file = pdf.add_stream("/Length1 400", std::string(400, 'F'));
      const int descriptor = pdf.add(
          "<< /Type /FontDescriptor /FontName /Shared /Flags 32 /FontBBox [0 0 1000 1000] "
          "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 " +
          r(file) + " >>");
      shared =
          pdf.add("<< /Type /Font /Subtype /TrueType /BaseFont /Shared /FontDescriptor " + r(descriptor) + " >>");
    }
    // One field with a widget on each page, so that both chunks carry the form.
    const int field = pdf.reserve();
    std::vector<int> pages, widgets;
    std::string kids, widget_list;
    // Each widget names its page and each page lists its widget, so the page numbers must exist
    // before either is written.
    for (int i = 1; i <= 2; ++i) pages.push_back(pdf.reserve());
    for (int i = 1; i <= 2; ++i) {
      const int widget = pdf.add("<< /Type /Annot /Subtype /Widget /Rect [100 600 300 630] /P " + r(pages[i - 1]) +
                                 " /Parent " + r(field) + " >>");
      widget_list += r(widget) + " ";
      // A long comment makes the content worth compressing.
      const int content = pdf.add_stream("", fixtures::page_content("Page", i) + "\n%" + std::string(400, 'x'));
      std::string resources = "/Font << /F1 " + r(plain_font) + " >>";
      // The one difference between the cases: a page that also names the shared object offers a
      // second way to reach the stream, beside the form's defaults.
      if (i == c.used_on_page) resources += " " + kind + " << /S " + r(shared) + " >>";
      pdf.set(pages[i - 1], "<< /Type /Page /Parent " + r(tree) + " /MediaBox [0 0 612 792] /Contents " + r(content) +
                                " /Resources << " + resources + " >> /Annots [" + r(widget) + "] >>");
      kids += r(pages[i - 1]) + " ";
    }
    pdf.set(field, "<< /FT /Tx /T (name) /V (Alice) /Kids [" + widget_list + "] >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 2 >>");
    // The defaults hang from the catalog's form, not from a page, so following page resources
    // alone would miss the shared stream in a chunk whose page does not use it.
    pdf.set(catalog, "<< /Type /Catalog /Pages " + r(tree) + " /AcroForm << /Fields [" + r(field) + "] /DR << " +
                         kind + " << /S " + r(shared) + " >> >> /DA (/S 12 Tf 0 g) >> >>");
    auto loaded = load_document_from_memory(pdf.build(catalog), std::nullopt);
    ASSERT_TRUE(loaded);
    PdfDocument& source = *loaded;
    const std::vector<ObjectRef> page_map = source.page_refs();
    mend_form_fields(source, page_map);
    const NamedDestinations names(source);
    // Page numbers from 1, one list for each chunk.
    const std::vector<std::vector<std::uint32_t>> chunks = {{1}, {2}};
    auto streams = ChunkStreams::plan(source, page_map, chunks, Compression::Compress);
    ASSERT_TRUE(streams);
    for (std::size_t k = 0; k < chunks.size(); ++k) {
      // Chunk 1 is released before chunk 2 is prepared, the hardest order for the shared stream:
      // its data must outlive the first release because chunk 2 still copies it.
      ASSERT_TRUE(streams->prepare(k, CancelToken{}));
      auto built = build_from_pages(source, page_map, names, chunks[k]);
      ASSERT_TRUE(built);
      // Each chunk must hold two streams even where its page never names the shared one, since the
      // form it carries brings that along.
      std::size_t copied = 0;
      for (const auto& [ref, object] : built->objects) {
        const PdfStream* stream = object.as_stream();
        if (!stream) continue;
        ++copied;
        const PdfObject* filter = stream->dict.get("Filter");
        // A missing filter would mean that the stream was copied before the output options had
        // been applied to it.
        EXPECT_TRUE(filter && filter->is_name("FlateDecode")) << "chunk " << k + 1 << ", " << to_string(ref);
        // Empty data would mean that the stream was let go while a later chunk still needed it.
        EXPECT_FALSE(stream->data().empty()) << "chunk " << k + 1 << ", " << to_string(ref);
      }
      // The page's content and the shared stream.
      EXPECT_EQ(copied, 2u) << "chunk " << k + 1;
      streams->release(k);
    }
  }
}

// Pages with images of several MB between pages without: the large chunks are written one at a
// time, and every chunk still comes out whole, in its place and in order.
TEST(Split, ChunksOfLargeImagesAmongSmallOnesAreAllWritten) {
  fixtures::TempDir dir;
  fixtures::PdfBuilder pdf;
  const int catalog = pdf.reserve(), tree = pdf.reserve();
  // Equal to the image declared below: 1024 x 3072 pixels at 3 bytes each is 9437184 bytes, or 9
  // MiB.
  const std::size_t image_bytes = std::size_t{9} << 20;
  // Pages 2, 3 and 5 are large, so the row has two large chunks next to each other as well as one
  // between small ones.
  const std::vector<bool> large{false, true, true, false, true, false};
  const std::string font = std::to_string(pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  std::string kids;
  for (std::size_t i = 0; i < large.size(); ++i) {
    const int content =
        pdf.add_stream("", fixtures::page_content("Page", static_cast<int>(i + 1)) + (large[i] ? " /Im Do" : ""));
    std::string resources = " /Resources << /Font << /F1 " + font + " 0 R >>";
    if (large[i]) {
      // Each image is filled with a letter of its own, b for page 2 and c for page 3, so an image
      // that lands in the wrong chunk can be told apart.
      const int image = pdf.add_stream(
          "/Type /XObject /Subtype /Image /Width 1024 /Height 3072 /ColorSpace /DeviceRGB /BitsPerComponent 8",
          std::string(image_bytes, static_cast<char>('a' + i)));
      resources += " /XObject << /Im " + std::to_string(image) + " 0 R >>";
    }
    resources += " >>";
    kids += std::to_string(pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                                   " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R" +
                                   resources + " >>")) +
            " 0 R ";
  }
  pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 6 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  const fs::path input = fixtures::write_file(dir / "input.pdf", pdf.build(catalog));

  SplitOptions options = options_for(input, dir / "out", SplitMode::every_page());
  // Stored plain so that the letters can be searched for in the file as they are; compressed,
  // these uniform images would also shrink to almost nothing.
  options.compression = Compression::Uncompress;
  auto written = split_document(std::move(options));
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(names(*written), (std::vector<std::string>{"part_1.pdf", "part_2.pdf", "part_3.pdf", "part_4.pdf",
                                                       "part_5.pdf", "part_6.pdf"}));
  ASSERT_EQ(written->size(), large.size());
  for (std::size_t k = 0; k < large.size(); ++k) {
    const std::string bytes = fixtures::read_file((*written)[k]);
    // A run of 4096 equal letters can only come from the image. It must be there for the large
    // pages and missing for the small ones.
    EXPECT_EQ(bytes.find(std::string(4096, static_cast<char>('a' + k))) != std::string::npos, large[k]) << k;
    EXPECT_EQ(bytes.size() > image_bytes, large[k]) << k;
    EXPECT_TRUE(fixtures::shows_pages((*written)[k], {"Page " + std::to_string(k + 1)})) << k;
  }
  EXPECT_FALSE(has_temporary_file(dir));
}

TEST(Split, JobBodySendsTheFileCountOnceAndClearsTheRunFlag) {
  fixtures::TempDir dir;
  const fs::path input = fixtures::labelled_pdf(dir.path(), "input.pdf", 3, "Alpha");
  fixtures::ProgressLog log;
  // The body receives an outcome to deliver and a flag to clear, and the helper gives back what
  // arrived and whether the flag was cleared.
  auto [done, cleared] = fixtures::run_to_outcome<std::uint64_t>([&](auto outcome, auto flag) {
    run_split(options_for(input, dir / "out", SplitMode::every_page()), log.sender, std::move(outcome),
              std::move(flag));
  });
  // The outcome of success is the number of files written, three for three pages, not their paths.
  EXPECT_EQ(done, (Outcome<std::uint64_t>{std::uint64_t{3}}));
  EXPECT_TRUE(cleared);
  EXPECT_FALSE(fixtures::status_texts(log.drain()).empty());

  auto [failed, cleared_too] = fixtures::run_to_outcome<std::uint64_t>([&](auto outcome, auto flag) {
    // The empty braces stand for no progress sender, so the job must also run when nobody is
    // listening.
    run_split(options_for(dir / "nothing.pdf", dir / "out", SplitMode::every_page()), {}, std::move(outcome),
              std::move(flag));
  });
  // A failure arrives as the error's text through the same outcome type that carries the count.
  EXPECT_EQ(failed, (Outcome<std::uint64_t>{"File not found: " + display(dir / "nothing.pdf")}));
  // The flag must be cleared after a failure as well, or the job would look as if it were still
  // running.
  EXPECT_TRUE(cleared_too);
}

}  // namespace
}  // namespace pdf_core
