/*
 * Writes small PDFs and text files into a temporary folder, loads them through the file loader and
 * compares the rows, the failures and the standard-error text that come back. Direct calls return
 * their result at once, while the task versions are run by `only_message`, which hands back the
 * single message built by the constructor passed in. Standard error is captured around a load that
 * is expected to fail, and the capture is read only after the load has ended. The large-file test
 * replaces the inspection function to count how many run together. The last tests cover passwords,
 * document summaries, stale answers and the output directory taken from a document.
 */
#include "widgets/file_loader.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "pdf_core/reader.hpp"
#include "support/task_messages.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {

// GoogleTest finds this overload by argument-dependent lookup, which does not look into unnamed
// namespaces, so it has to stay outside the one below. The lock is printed as its number.
void PrintTo(const DocumentSummary& summary, std::ostream* out) {
  *out << "'" << summary.text << "' lock " << static_cast<int>(summary.lock);
}

namespace {

namespace fs = std::filesystem;
using pdf_core::FileInfo;
using pdf_core::LockState;

// What a panel's FilesLoaded message would carry.
struct FilesLoaded {
  std::vector<FileInfo> rows;
  std::vector<LoadFailure> failures;
};
struct MixFilesLoaded {
  std::vector<pdf_core::MixInput> rows;
};
// What Split's DocumentLoaded message would carry.
struct DocumentLoaded {
  // Chosen by whoever starts the task and returned unchanged with the answer, so that the receiver
  // can tell which request it belongs to.
  int request = 0;
  pdf_core::Outcome<DocumentSummary> result;
};

// `getline` drops the newline and gives no extra line after a final one: "a\nb\n" yields two lines
// and an empty text none. The size of the result can therefore be compared directly with the
// number of printed error lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> names_of(const std::vector<FileInfo>& rows) {
  std::vector<std::string> names;
  for (const FileInfo& row : rows) names.push_back(row.name);
  return names;
}

// The message constructor handed to most load tasks. It takes the whole result, rows and failures;
// a constructor that takes only the rows is tried separately with the Mix message.
const auto files_loaded = [](LoadedFiles found) {
  return FilesLoaded{std::move(found.rows), std::move(found.failures)};
};

// The user password of the locked file. Its owner password is the different text "owner", so a
// test can tell which of the two was accepted.
constexpr const char* password = "s3cret pw";

// Good, encrypted, foreign-encrypted and damaged files in one folder; a missing one beside them.
class LoaderFiles : public ::testing::Test {
 protected:
  // Page counts differ on purpose: 1, 2 and 3 identify the good files in the checks, and version
  // 1.4 of the two-page file reappears in its summary text. No file is written for `missing()`,
  // which is what makes that path fail.
  void SetUp() override {
    fixtures::write_file(one(), fixtures::make_pdf({.pages = 1}));
    fixtures::write_file(two(), fixtures::make_pdf({.pages = 2, .version = "1.4"}));
    fixtures::write_file(locked(), fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 3}), fixtures::Cipher::Aes128,
                                                         password, "owner"));
    fixtures::write_file(foreign(), fixtures::unsupported_encryption_pdf());
    fixtures::write_file(damaged(), fixtures::damaged_pdf());
    fixtures::write_file(notes(), "just some notes\n");
  }
  // The tests compare English texts, so the language is put back after each one, even when an
  // assertion ended it early.
  void TearDown() override { set_locale(Language::English); }

  fs::path one() const { return dir_ / "one.pdf"; }
  fs::path two() const { return dir_ / "two pages.pdf"; }
  // Spaces and non-ASCII letters in the file names check that a name reaches the row unchanged.
  fs::path locked() const { return dir_ / "ñandú ファイル.pdf"; }
  fs::path foreign() const { return dir_ / "foreign.pdf"; }
  fs::path damaged() const { return dir_ / "damaged.pdf"; }
  fs::path notes() const { return dir_ / "notes.txt"; }
  fs::path missing() const { return dir_ / "missing.pdf"; }

  // The rows of a load, with what it wrote to the standard error stream.
  template <class Load>
  std::pair<std::vector<FileInfo>, std::vector<std::string>> with_errors(Load load) {
    ::testing::internal::CaptureStderr();
    // The load has to be finished before the capture is read, or its error lines would be lost to
    // this call. A callable that returns only a task would not do here: the rows must be ready
    // when it returns.
    std::vector<FileInfo> rows = load();
    return {std::move(rows), lines_of(::testing::internal::GetCapturedStderr())};
  }

  fixtures::TempDir dir_;
};

// Five paths go in with the failing ones at positions 2 and 4. Three rows and two error lines must
// come out, each group in the order of the paths.
TEST_F(LoaderFiles, EveryGoodFileBecomesARowAndEveryFailureOneErrorLineInPathOrder) {
  const auto [rows, errors] = with_errors([&] {
    return inspect_input_files({one(), damaged(), locked(), missing(), two()}).rows;
  });

  EXPECT_EQ(names_of(rows), (std::vector<std::string>{"one.pdf", "ñandú ファイル.pdf", "two pages.pdf"}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].lock, LockState::Unencrypted);
  // A file that needs a password is not a failure: it becomes a row marked as locked and writes no
  // error line.
  EXPECT_EQ(rows[1].lock, LockState::Locked);
  EXPECT_EQ(rows[2].pages, 2u);
  EXPECT_EQ(rows[2].selected_pages, 2u);
  // The row holds the resolved path, so the expected value is made canonical too; a temporary
  // folder reached through a symbolic link would otherwise make the two differ.
  EXPECT_EQ(rows[2].path, fs::canonical(two()));

  // Stops the test here if the count is wrong, since the lines below index the vector.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].starts_with("failed to load PDF: qpdf error: ")) << errors[0];
  EXPECT_NE(errors[0].find("damaged.pdf"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1], "failed to load PDF: IO error: No such file or directory (os error 2): " + missing().string())
      << "the path follows an error text that does not name it";
}

TEST_F(LoaderFiles, ManyFilesComeBackInTheOrderGiven) {
  std::vector<fs::path> paths;
  std::vector<std::string> expected;
  for (int i = 0; i < 48; ++i) {
    // Names run from "file 47.pdf" down to "file 0.pdf", so a loader that sorted by name or
    // returned rows as they finished would not match. The page count cycles through 1, 2, 3, 4 and
    // ties each row to its own file.
    const std::string name = "file " + std::to_string(47 - i) + ".pdf";
    paths.push_back(fixtures::write_file(dir_ / name, fixtures::make_pdf({.pages = 1 + i % 4})));
    expected.push_back(name);
    // Adds the absent file after i = 5, 15, 25, 35 and 45, which gives the five error lines
    // expected below. It is not added to `expected`, because a failure must leave no gap among the
    // rows.
    if (i % 10 == 5) paths.push_back(missing());
  }
  const auto [rows, errors] = with_errors([&] { return inspect_input_files(paths).rows; });
  EXPECT_EQ(names_of(rows), expected);
  // Row i is still the i-th file written, since failures take no place in the rows; its page count
  // can therefore be computed from the index.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].pages, 1 + i % 4) << rows[i].name;
  EXPECT_EQ(errors.size(), 5u);
}

// A one-page PDF whose content stream is `hole` bytes that the file system never stores: as large
// on disk as a big scan, yet written in no time.
fs::path write_large_sparse_pdf(const fs::path& path, std::uint64_t hole) {
  std::string head = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  // The offset is noted before the object is appended, and the number is the count of offsets so
  // far, so the first call writes "1 0 obj". The cross-reference table below relies on this order.
  const auto object = [&](std::string& out, const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object(head, "<< /Type /Catalog /Pages 2 0 R >>");
  object(head, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object(head, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
  // Object 4 is written by hand because its stream body is the hole and cannot be held in a
  // string. Its header still lies in `head`, before the hole, so none of the four offsets has to
  // be shifted by the hole's size.
  offsets.push_back(head.size());
  head += "4 0 obj\n<< /Length " + std::to_string(hole) + " >>\nstream\n";
  std::string tail = "\nendstream\nendobj\n";
  // Taken while `tail` holds only the end of the stream object; adding the table first would move
  // the position that `startxref` has to name.
  const std::uint64_t xref = head.size() + hole + tail.size();
  tail += "xref\n0 5\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes long: ten digits, a space, five digits, a space,
    // "n", a space and a newline. Readers may seek by that width, so the trailing space matters.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    tail += line;
  }
  tail += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::ofstream out(path, std::ios::binary);
  out << head;
  // Seeking past the end and then writing leaves a gap that reads as zero bytes. The stream is
  // closed, and so flushed, when the function returns.
  out.seekp(static_cast<std::streamoff>(head.size() + hole));
  out << tail;
  return path;
}

TEST(LoaderBudget, ManyLargeFilesAreInspectedAtOnceOnAsManyThreads) {
  // Each file is larger than the loader's whole memory budget: were inspections budgeted by the
  // file's size, they would run one at a time.
  constexpr std::size_t files = 12;
  // 300 shifted by 20 bits is 314,572,800 bytes, that is 300 MiB for each of the twelve files.
  constexpr std::uint64_t hole = std::uint64_t{300} << 20;
  // The barrier below needs twelve inspections at the same time. With a lower limit it could only
  // time out, so the test stops before it writes the files.
  ASSERT_GE(file_loader_detail::inspections_at_once(), files);
  fixtures::TempDir dir;
  std::vector<fs::path> paths;
  for (std::size_t i = 0; i < files; ++i) {
    paths.push_back(write_large_sparse_pdf(dir.path() / ("scan " + std::to_string(i) + ".pdf"), hole));
  }

  // Each inspection waits for all the others to have started, or gives up (and so do the rest)
  // when they do not within the deadline.
  std::mutex mutex;
  std::condition_variable started;
  std::size_t arrived = 0, running = 0, most = 0;
  bool gave_up = false;
  const auto inspect = [&](const fs::path& path) {
    {
      // The lock covers only the counting and the waiting. It is released before the document is
      // opened, otherwise the mutex itself would put the inspections in a row.
      std::unique_lock lock(mutex);
      ++arrived;
      most = std::max(most, ++running);
      started.notify_all();
      // Waiting releases the mutex, so the other threads can arrive. The `gave_up` part of the
      // condition lets one timeout free everybody: a loader that ran one file at a time would cost
      // one deadline, not twelve.
      if (!started.wait_for(lock, std::chrono::seconds(30), [&] { return gave_up || arrived == files; })) {
        gave_up = true;
        started.notify_all();
      }
    }
    auto row = pdf_core::inspect_document(path, std::nullopt);
    const std::lock_guard lock(mutex);
    --running;
    return row;
  };
  const LoadedFiles found = file_loader_detail::inspect_input_files(paths, files, inspect);

  // `running` falls only after a thread has passed the barrier, so if all twelve arrive together
  // the highest count is exactly 12.
  EXPECT_EQ(most, files);
  EXPECT_FALSE(gave_up);
  ASSERT_EQ(found.rows.size(), files);
  EXPECT_TRUE(found.failures.empty());
  for (const FileInfo& row : found.rows) {
    EXPECT_EQ(row.pages, 1u) << row.name;
    // The stream alone is as long as the hole, so the size on the row must be larger; this shows
    // that the big files were really the ones inspected.
    EXPECT_GT(row.size, hole) << row.name;
  }
}

TEST_F(LoaderFiles, ALoadTaskYieldsOneMessageWithThePanelsRows) {
  ::testing::internal::CaptureStderr();
  // The absent file stands between two good ones, and the order is not alphabetical, so the check
  // covers both the order of the rows and the separate list of failures.
  const FilesLoaded loaded = testing::only_message(load_files_task({two(), missing(), one()}, files_loaded));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(names_of(loaded.rows), (std::vector<std::string>{"two pages.pdf", "one.pdf"}));
  EXPECT_EQ(loaded.failures, (std::vector<LoadFailure>{{missing(), LoadFailureReason::Missing}}));

  // A constructor that takes the rows alone gets them alone.
  const MixFilesLoaded mix = testing::only_message(load_files_task({locked()}, [](std::vector<FileInfo> rows) {
    MixFilesLoaded message;
    // Only the file is given, so `pace` and `reverse` keep their defaults, which the checks below
    // expect to be 1 and false.
    for (FileInfo& row : rows) message.rows.push_back({std::move(row)});
    return message;
  }));
  ASSERT_EQ(mix.rows.size(), 1u);
  EXPECT_EQ(mix.rows[0].pace, 1u);
  EXPECT_FALSE(mix.rows[0].reverse);
  EXPECT_EQ(mix.rows[0].file.lock, LockState::Locked);

  // A load where nothing loads still answers, so the panel's loading flag is always cleared.
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(testing::only_message(load_files_task({missing()}, files_loaded)).rows.empty());
  EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()).size(), 1u);
}

TEST_F(LoaderFiles, PickingNothingStartsNothingAndLeavesTheLoadingFlag) {
  // Both starting values are tried: a cancelled dialog must neither set the flag nor clear one
  // that belongs to a load already under way.
  for (const bool before : {false, true}) {
    bool loading = before;
    EXPECT_TRUE(load_picked_files(loading, {}, files_loaded).is_none());
    EXPECT_TRUE(load_picked_list_file(loading, std::nullopt, files_loaded).is_none());
    EXPECT_EQ(loading, before);
  }
  bool loading = false;
  // The flag is set while the task is being made, before its message is taken. The panel can thus
  // show that it is loading from the moment of the choice.
  auto task = load_picked_files(loading, {one(), damaged(), two()}, files_loaded);
  EXPECT_TRUE(loading);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(testing::only_message(std::move(task)).rows.size(), 2u);
  EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()).size(), 1u);
}

TEST_F(LoaderFiles, AListFileLoadsTheFilesItNamesInItsOrder) {
  // Packs the list rules into one file with CRLF line ends: "#" lines and blank lines are skipped,
  // and text after the first comma is dropped. The header is not recognised as such, so "path" is
  // tried as a file. The two-page file is named twice and gives two rows.
  const fs::path list = fixtures::write_file(
      dir_ / "list.csv", "path,comment\r\n# my files\r\n" + two().string() + ", second\r\n\r\n" + notes().string() +
                             "\r\n" + locked().string() + "\r\n" + two().string() + "\r\n");
  bool loading = false;
  auto task = load_picked_list_file(loading, list, files_loaded);
  EXPECT_TRUE(loading);
  ::testing::internal::CaptureStderr();
  const FilesLoaded loaded = testing::only_message(std::move(task));
  const auto errors = lines_of(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(names_of(loaded.rows),
            (std::vector<std::string>{"two pages.pdf", "ñandú ファイル.pdf", "two pages.pdf"}));
  // The header's first column name and the text file fail like any other file.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "failed to load PDF: IO error: No such file or directory (os error 2): path");
  EXPECT_TRUE(errors[1].starts_with("failed to load PDF: qpdf error: ")) << errors[1];
  EXPECT_EQ(loaded.failures,
            (std::vector<LoadFailure>{{"path", LoadFailureReason::Missing}, {notes(), LoadFailureReason::NotPdf}}));
}

// Every way a file can fail to load is told apart by what the file system shows, and each failure
// writes one standard-error line that names the file, in the order of the paths.
TEST_F(LoaderFiles, EachFileThatFailsIsNamedWithWhy) {
  const fs::path empty = fixtures::write_file(dir_ / "empty.pdf", "");
  const fs::path text = fixtures::write_file(dir_ / "text.pdf", "not a PDF at all\n");
  const fs::path folder = dir_ / "folder.pdf";
  fs::create_directory(folder);
  struct Case {
    fs::path path;
    LoadFailureReason reason;
  };
  // A file whose folder does not exist counts as missing too. A folder with a PDF name exists but
  // cannot be read as a file, so it is reported as unreadable and not as a bad PDF.
  std::vector<Case> cases = {
      {missing(), LoadFailureReason::Missing}, {dir_ / "gone" / "x.pdf", LoadFailureReason::Missing},
      {empty, LoadFailureReason::Empty},       {text, LoadFailureReason::NotPdf},
      {damaged(), LoadFailureReason::NotPdf},  {folder, LoadFailureReason::Unreadable},
  };
  if (::geteuid() != 0) {  // a file without read permission can be read all the same by root
    const fs::path hidden = fixtures::write_file(dir_ / "hidden.pdf", fixtures::make_pdf({.pages = 1}));
    fs::permissions(hidden, fs::perms::none);
    cases.push_back({hidden, LoadFailureReason::Unreadable});
  }
  // One good file leads the list, so the failures are shown to be counted apart from the rows:
  // failure i belongs to case i although its path stands at position i + 1.
  std::vector<fs::path> paths = {one()};
  std::vector<LoadFailure> expected;
  for (const Case& c : cases) {
    paths.push_back(c.path);
    expected.push_back({c.path, c.reason});
  }
  ::testing::internal::CaptureStderr();
  const LoadedFiles found = inspect_input_files(paths);
  const std::vector<std::string> errors = lines_of(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(names_of(found.rows), std::vector<std::string>{"one.pdf"});
  EXPECT_EQ(found.failures, expected);
  ASSERT_EQ(errors.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(errors[i].starts_with("failed to load PDF: ")) << errors[i];
    EXPECT_NE(errors[i].find(cases[i].path.string()), std::string::npos) << errors[i];
  }
}

TEST_F(LoaderFiles, AListFileThatCannotBeReadAddsNothingAndSaysWhy) {
  // The first line names a file that would load, yet the invalid byte in the second rejects the
  // whole list, so no row is expected.
  const fs::path latin1 = fixtures::write_file(dir_ / "latin1.txt", one().string() + "\ncaf\xE9.pdf\n");
  struct Case {
    fs::path list;
    std::string error_line;
  };
  // An undecodable byte in the list's own name is shown as U+FFFD in the error line, while the
  // file is still looked up by its real path.
  const Case cases[] = {
      {dir_ / "gone.txt",
       "failed to read list file " + (dir_ / "gone.txt").string() + ": No such file or directory (os error 2)"},
      {dir_ / "gone\xFF.txt",
       "failed to read list file " + (dir_ / "gone\uFFFD.txt").string() + ": No such file or directory (os error 2)"},
      {latin1, "failed to read list file " + latin1.string() + ": the file is not valid UTF-8 text"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // A list that cannot be read still produces its one message, with no rows, so that the panel
    // learns that the load is over.
    const FilesLoaded loaded = testing::only_message(load_list_file_task(c.list, files_loaded));
    EXPECT_TRUE(loaded.rows.empty()) << c.list;
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()), std::vector<std::string>{c.error_line});
  }
}

TEST_F(LoaderFiles, OpenWithPasswordRereadsTheFileOrGivesTheRefusal) {
  const std::string incorrect = "Incorrect password.";
  struct Case {
    fs::path path;
    std::string password;
    std::optional<LockState> lock;  // the re-read row's, or none for a refusal
    std::string refusal;
  };
  // Either the user or the owner password unlocks the file. An empty password is tried like any
  // other and refused. The foreign file gets its own text, since no password would help there.
  const std::vector<Case> cases = {
      {locked(), password, LockState::Unlocked, ""},
      {locked(), "owner", LockState::Unlocked, ""},
      {locked(), "wrong", std::nullopt, incorrect},
      {locked(), "", std::nullopt, incorrect},
      {foreign(), password, std::nullopt, "This PDF uses an encryption scheme that is not supported."},
  };
  for (const Case& c : cases) {
    const auto result = open_with_password(c.path, c.password);
    if (c.lock) {
      // The text after `<<` is evaluated only when the assertion fails, so `std::get<1>` is not
      // reached while the result holds a row.
      ASSERT_EQ(result.index(), 0u) << std::get<1>(result);
      EXPECT_EQ(std::get<0>(result).lock, *c.lock);
      EXPECT_EQ(std::get<0>(result).pages, 3u);
    } else {
      ASSERT_EQ(result.index(), 1u) << c.path << " with '" << c.password << "'";
      EXPECT_EQ(std::get<1>(result), c.refusal);
    }
  }
  // Checked apart from the table because only the start of this text is fixed; the rest comes from
  // the library.
  const auto gone = open_with_password(missing(), password);
  ASSERT_EQ(gone.index(), 1u);
  EXPECT_TRUE(std::get<1>(gone).starts_with("qpdf error: ")) << std::get<1>(gone);
}

TEST_F(LoaderFiles, ALockedRowIsReloadedUnlockedAfterItsPasswordWasAccepted) {
  std::vector<FileInfo> rows = inspect_input_files({one(), locked()}).rows;
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[1].lock, LockState::Locked);
  pdf_core::PasswordMap passwords;
  EXPECT_TRUE(any_locked_without_password(rows, passwords));

  // What the prompt's SubmitPassword does: try, keep, reload.
  EXPECT_EQ(try_password(rows[1].path, "wrong"), "Incorrect password.");
  ASSERT_EQ(try_password(rows[1].path, password), std::nullopt);
  store_password(passwords, rows[1].path, password);
  // The row itself is still marked as locked at this point. A stored password for its path is
  // enough for the answer to change.
  EXPECT_FALSE(any_locked_without_password(rows, passwords));

  ::testing::internal::CaptureStderr();
  const RowReload reload =
      testing::only_message(reload_row_task(rows[1].path, password, [](RowReload answer) { return answer; }));
  const RowReload refused =
      testing::only_message(reload_row_task(rows[1].path, "wrong", [](RowReload answer) { return answer; }));
  const std::string printed = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(reload.path, rows[1].path);
  ASSERT_EQ(reload.result.index(), 0u) << std::get<1>(reload.result);
  const FileInfo& reread = std::get<0>(reload.result);
  EXPECT_EQ(reread.lock, LockState::Unlocked);
  EXPECT_EQ(reread.pages, 3u);
  EXPECT_EQ(reread.path, rows[1].path);
  // A refusal comes back as a normal answer that carries the path, so the receiver knows which row
  // it concerns.
  EXPECT_EQ(refused,
            (RowReload{rows[1].path, pdf_core::Outcome<FileInfo>(std::in_place_index<1>, "Incorrect password.")}));
  EXPECT_EQ(printed, "") << "a reload prints nothing, least of all a password";
}

TEST_F(LoaderFiles, TheSummaryOfASingleInputUsesTheStoredPassword) {
  pdf_core::PasswordMap none;
  pdf_core::PasswordMap stored;
  // Passwords are kept by file path, so this entry must have no effect on the two-page file; the
  // second case checks that.
  store_password(stored, locked(), password);
  pdf_core::PasswordMap wrong;
  store_password(wrong, locked(), "wrong");
  using Result = pdf_core::Outcome<DocumentSummary>;
  const auto summary = [](std::string text, LockState lock) {
    return Result(std::in_place_index<0>, DocumentSummary{std::move(text), lock});
  };
  struct Case {
    fs::path path;
    const pdf_core::PasswordMap* passwords;
    Result expected;
  };
  // The refusal for a wrong stored password differs from the prompt's text: lower case and no full
  // stop. The empty text for the absent file is only a placeholder, since the loop checks just the
  // start of that error.
  const std::vector<Case> cases = {
      {two(), &none, summary("Pages: 2, PDF Version: 1.4", LockState::Unencrypted)},
      {two(), &stored, summary("Pages: 2, PDF Version: 1.4", LockState::Unencrypted)},
      {locked(), &none, summary("Encrypted PDF — enter password to view details", LockState::Locked)},
      {locked(), &stored, summary("Pages: 3, PDF Version: 1.7", LockState::Unlocked)},
      {locked(), &wrong, Result(std::in_place_index<1>, "incorrect password")},
      {missing(), &none, Result(std::in_place_index<1>, "")},
  };
  for (const Case& c : cases) {
    const DocumentLoaded loaded = testing::only_message(load_document_task(c.path, *c.passwords, [](Result result) {
      return DocumentLoaded{7, std::move(result)};
    }));
    EXPECT_EQ(loaded.request, 7);
    if (c.path == missing()) {
      ASSERT_EQ(loaded.result.index(), 1u);
      EXPECT_TRUE(std::get<1>(loaded.result).starts_with("qpdf error: ")) << std::get<1>(loaded.result);
    } else {
      EXPECT_EQ(loaded.result, c.expected) << c.path;
    }
  }
}

TEST_F(LoaderFiles, AnOlderSummaryRequestLosesToTheLatestWhicheverArrivesLast) {
  // Split keeps the number of its latest request and drops answers that carry an older one.
  struct SingleInput {
    int latest_request = 0;
    std::string summary;
    // An answer is used only if its number equals the latest one. It reads the summary without
    // looking for an error, which holds because both files here are good.
    void apply(const DocumentLoaded& answer) {
      if (answer.request != latest_request) return;
      summary = std::get<0>(answer.result).text;
    }
  };
  const auto request = [&](fs::path path, int number) {
    return load_document_task(std::move(path), {}, [number](pdf_core::Outcome<DocumentSummary> result) {
      return DocumentLoaded{number, std::move(result)};
    });
  };
  for (const bool older_arrives_last : {true, false}) {
    SingleInput input;
    input.latest_request = 2;  // the user chose one.pdf (request 1), then two pages.pdf (request 2)
    // Both tasks are run to their end first; the order of arrival is then played by the order of
    // the two `apply` calls.
    DocumentLoaded older = testing::only_message(request(one(), 1));
    DocumentLoaded latest = testing::only_message(request(two(), 2));
    // After the swap `older` holds request 2 and is applied first; request 1 then comes last and
    // must be dropped.
    if (older_arrives_last) std::swap(older, latest);
    input.apply(older);
    input.apply(latest);
    EXPECT_EQ(input.summary, "Pages: 2, PDF Version: 1.4");
  }
}

TEST(OutputDirFromDocument, FillsOnlyABlankDirectoryThatFollowsTheDocuments) {
  struct Case {
    bool follows;
    std::string before;
    fs::path document;
    std::string after;
  };
  // Blank means empty or only white space, the ideographic space U+3000 included. Typed text stays
  // as it is, outer spaces too. A bare file name has no folder and leaves the field empty, a file
  // in the root gives "/", and an undecodable byte turns into U+FFFD.
  const Case cases[] = {
      {true, "", "/data/in/a.pdf", "/data/in"},
      {true, "  \t", "/data/in/a.pdf", "/data/in"},
      {true, "\u3000", "/data/in/a.pdf", "/data/in"},
      {false, "", "/data/in/a.pdf", ""},
      {true, "/typed", "/data/in/a.pdf", "/typed"},
      {true, " /typed ", "/data/in/a.pdf", " /typed "},
      {true, "", "a.pdf", ""},
      {true, "", "/a.pdf", "/"},
      {true, "", "rel/dir/a.pdf", "rel/dir"},
      {true, "", "/data/caf\xE9/a.pdf", "/data/caf\uFFFD"},
  };
  for (const Case& c : cases) {
    std::string output_dir = c.before;
    output_dir_from_document(c.follows, output_dir, c.document);
    EXPECT_EQ(output_dir, c.after) << c.document << " onto '" << c.before << "'";
  }
}

}  // namespace
}  // namespace vintrelsheaf
