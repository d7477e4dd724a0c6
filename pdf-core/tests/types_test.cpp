/*
 * Checks the small shared pieces of the core: error texts, the exception guard, progress
 * reporting, cancel and run flags, password lookup and output paths. The table-driven cases
 * compare a function's result with a fixed answer, so a changed message or rule shows up as one
 * failing row. The channel tests follow values from sender to receiver and then drop one end,
 * since what matters there is how the other end learns of it. The path tests work on real files in
 * a temporary directory, because symlinks and existence checks need a file system.
 */
#include <gtest/gtest.h>
#include <atomic>

#include <thread>

#include "fixtures.hpp"
#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"
#include "sleeping_thread.hpp"

namespace pdf_core {
namespace {

TEST(Errors, DisplayTexts) {
  struct Case {
    PdfCoreError error;
    std::string text;
  };
  const std::vector<Case> cases = {
      {PdfCoreError::io_errno(2), "IO error: No such file or directory (os error 2)"},
      {PdfCoreError::pdf("x.pdf: not a PDF"), "qpdf error: x.pdf: not a PDF"},
      {PdfCoreError::invalid_page_range("bad"), "Invalid page range: bad"},
      {PdfCoreError::file_not_found("/a b.pdf"), "File not found: /a b.pdf"},
      {PdfCoreError::password_required("/s.pdf"), "password required for encrypted PDF: /s.pdf"},
      {PdfCoreError::incorrect_password(), "incorrect password"},
      {PdfCoreError::unsupported_encryption(), "unsupported PDF encryption"},
      {PdfCoreError::cancelled(), "Operation cancelled."},
      {PdfCoreError::other("abc"), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_message(c.error), c.text);
}

// Both exceptions must come back as an error result. The first checks the kind given to a failed
// allocation, the second that the exception's own text survives as the message.
TEST(Errors, NoExceptionEscapesGuardedCode) {
  auto allocation = guarded([]() -> Result<int> { throw std::bad_alloc(); });
  ASSERT_FALSE(allocation.ok());
  EXPECT_EQ(allocation.error().kind(), ErrorKind::Other);
  auto runtime = guarded([]() -> Result<int> { throw std::runtime_error("boom"); });
  EXPECT_EQ(runtime.error().message(), "boom");
}

TEST(Progress, ThrottleReportsEndsAndAboutFiftySteps) {
  struct Case {
    std::uint64_t done, total;
    bool report;
  };
  // With a total of 0 nothing is reported, not even 5 of 0. Going past the end, as 12 of 10 does,
  // still reports. Of 100, step 3 is skipped and step 4 sent.
  const std::vector<Case> cases = {
      {0, 0, false},  {5, 0, false},   {0, 10, true},  {1, 10, true},    {10, 10, true},
      {12, 10, true}, {3, 100, false}, {4, 100, true}, {99, 100, false}, {5, 10, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(should_report_progress(c.done, c.total), c.report) << c.done << "/" << c.total;
  }
  for (std::uint64_t done = 0; done <= 49; ++done) EXPECT_TRUE(should_report_progress(done, 49));
  int reports = 0;
  // Each true adds 1, so 100,001 calls may give at most 53 reports.
  for (std::uint64_t done = 0; done <= 100000; ++done) reports += should_report_progress(done, 100000);
  EXPECT_LE(reports, 53);
}

TEST(Progress, SendsAreDroppedOnceTheReceiverIsGone) {
  // Room for two is just enough: the status and 4 of 100 are queued before anything is received,
  // while 3 of 100 never reaches the channel.
  auto [sender, receiver] = bounded_channel<ProgressEvent>(2);
  send_status(sender, "one");
  send_pages_progress(sender, 3, 100);  // throttled away
  send_pages_progress(sender, 4, 100);
  auto first = receiver.try_recv();
  ASSERT_TRUE(std::holds_alternative<ProgressEvent>(first));
  EXPECT_EQ(std::get<ProgressEvent>(first), ProgressEvent(event::Status{"one"}));
  EXPECT_EQ(std::get<ProgressEvent>(receiver.try_recv()), ProgressEvent(event::Pages{4, 100}));
  EXPECT_EQ(std::get<TryRecvError>(receiver.try_recv()), TryRecvError::Empty);
  receiver.close();
  EXPECT_FALSE(sender.send(event::Finished{}));
  ProgressSender absent;
  EXPECT_FALSE(absent.send(event::Finished{}));
  send_status(absent, "nothing happens");
}

TEST(Progress, ClosingTheReceiverReleasesABlockedSender) {
  // Room for one value, so the first send fills the channel and the second has to wait.
  auto [sender, receiver] = bounded_channel<int>(1);
  ASSERT_TRUE(sender.send(1));
  // Starts as true so that only a false returned by the blocked send can satisfy the last check.
  bool result = true;
  std::atomic<pid_t> sending{0};
  std::thread blocked([&, s = sender] {
    sending = test_support::this_thread_id();
    result = s.send(2);
  });
  // Closed once the second send waits for room, not before it began.
  EXPECT_TRUE(test_support::wait_until_sleeping(sending));
  // The check above does not end the test when it fails, so the receiver is still closed and the
  // thread joined; destroying a joinable thread would terminate the program.
  receiver.close();
  // Joining orders the thread's write to `result` before the read below, so a plain bool is
  // enough.
  blocked.join();
  EXPECT_FALSE(result);
}

TEST(Progress, ReceiverSeesDisconnectAfterTheLastSender) {
  auto [sender, receiver] = bounded_channel<int>(4);
  ProgressSender none;
  EXPECT_FALSE(clone_progress_sender(none));
  auto clone = sender;
  clone.send(7);
  sender.reset();
  clone.reset();
  // The value sent before both senders went is still delivered; the disconnect shows only once the
  // queue is empty.
  EXPECT_EQ(receiver.recv(), 7);
  EXPECT_EQ(receiver.recv(), std::nullopt);
  EXPECT_EQ(std::get<TryRecvError>(receiver.try_recv()), TryRecvError::Disconnected);
}

TEST(Progress, WakerHearsEverySendAndTheLastSendersDeparture) {
  auto [sender, receiver] = bounded_channel<int>(4);
  int wakes = 0;
  receiver.set_waker([&wakes] { ++wakes; });
  auto clone = sender;
  ASSERT_TRUE(sender.send(1));
  ASSERT_TRUE(clone.send(2));
  EXPECT_EQ(wakes, 2);
  sender.reset();
  EXPECT_EQ(wakes, 2) << "a sender remains";
  clone.reset();
  EXPECT_EQ(wakes, 3);
  EXPECT_EQ(std::get<int>(receiver.try_recv()), 1);
  EXPECT_EQ(wakes, 3) << "taking a value wakes nobody";
}

// Copies share one state: cancelling `token` is seen through `copy`, and clearing `body` is seen
// through `flag`.
TEST(Flags, CancelTokenAndRunFlag) {
  CancelToken absent;
  EXPECT_FALSE(is_cancelled(absent));
  CancelToken token = new_cancel_token();
  CancelToken copy = token;
  EXPECT_FALSE(is_cancelled(copy));
  token.cancel();
  EXPECT_TRUE(is_cancelled(copy));

  RunFlag flag = new_run_flag();
  RunFlag body = flag;
  EXPECT_TRUE(flag.is_set());
  clear_run_flag(std::move(body));
  EXPECT_FALSE(flag.is_set());
  // The moved-in reference has been released as well, leaving `flag` as the only holder.
  EXPECT_EQ(flag.use_count(), 1);
}

TEST(Options, VersionTexts) {
  EXPECT_EQ(version_text(PdfVersion::V1_3), "1.3");
  EXPECT_EQ(version_text(PdfVersion::V1_7), "1.7");
  EXPECT_EQ(version_text(PdfVersion::V2_0), "2.0");
}

TEST(Paths, PasswordLookupByCanonicalPath) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "a.pdf", "x");
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "a.pdf", dir / "sub" / "link.pdf");

  PasswordMap map;
  map.insert(canonical_path(dir / "a.pdf"), "secret");
  // No such file exists, so this key can match only by its spelling: the doubled slash, the dot
  // and the trailing slash of the lookup below make no difference.
  map.insert("relative//odd/./key.pdf", "raw");

  EXPECT_EQ(lookup_password(map, dir / "sub" / "link.pdf"), "secret");
  EXPECT_EQ(lookup_password(map, dir / "sub" / ".." / "a.pdf"), "secret");
  EXPECT_EQ(lookup_password(map, "relative/odd/key.pdf/"), "raw");
  EXPECT_EQ(lookup_password(map, "relative/key.pdf"), std::nullopt);
  EXPECT_EQ(lookup_password(PasswordMap{}, dir / "a.pdf"), std::nullopt);

  // Another spelling of a path already in the map replaces its entry, so the size stays at 2.
  map.insert(dir / "." / "a.pdf", "replaced");
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(lookup_password(map, dir / "a.pdf"), "replaced");
}

TEST(Paths, StemsAndOutputChecks) {
  EXPECT_EQ(file_stem_or_default("/x/report.final.pdf"), "report.final");
  EXPECT_EQ(file_stem_or_default("/"), "document");
  EXPECT_EQ(file_stem_or_default("/x/.."), "document");
  // The byte 0xFF never occurs in valid UTF-8, so the stem gives way to the default, as it does
  // for paths without a file name.
  EXPECT_EQ(file_stem_or_default(std::string("/x/bad\xFF.pdf")), "document");
  EXPECT_EQ(file_stem_or_default("noext"), "noext");

  fixtures::TempDir dir;
  fixtures::write_file(dir / "out.pdf", "x");
  EXPECT_TRUE(check_output_path(dir / "out.pdf", true).ok());
  EXPECT_EQ(check_output_path(dir / "out.pdf", false).error().message(),
            "output file already exists: " + (dir / "out.pdf").string());
  EXPECT_TRUE(check_output_path(dir / "new.pdf", false).ok());
  EXPECT_TRUE(path_exists(dir / "out.pdf"));
  EXPECT_FALSE(path_exists(dir / "missing.pdf"));
}

TEST(Paths, JoinedOutputNamesStayInTheDirectory) {
  EXPECT_EQ(*join_output_path("/out", "a_1.pdf"), fs::path("/out/a_1.pdf"));
  // Joining an absolute path with `fs::path` would drop "/out" altogether, and ".." would climb
  // out of it. Names with a subdirectory, a lone dot and the empty name are refused too.
  for (const std::string name : {"/etc/passwd", "../up.pdf", "sub/x.pdf", ".", "..", ""}) {
    auto joined = join_output_path("/out", name);
    EXPECT_FALSE(joined.ok()) << name;
  }
}

}  // namespace
}  // namespace pdf_core
