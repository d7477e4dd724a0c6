/*
 * Saves a document by writing a temporary file beside the output and renaming it over the output
 * once it is complete. `write_temporary` writes a whole document at once, while `StreamedSave`
 * takes its objects one by one between `begin` and `finish`; both send their bytes through a
 * `ProgressWriter`. Either way the result is a `WrittenSave`, which owns the descriptor and the
 * temporary file and removes both unless `put_in_place` takes them over. Cancellation is polled
 * along the way and takes precedence over other errors.
 */
#include "pdf_core/save.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

#include "pdf_core/durable.hpp"
#include "pdf_core/paths.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

// The descriptor is borrowed: the `WrittenSave` that owns it closes it and must outlive the
// writing.
ProgressWriter::ProgressWriter(int fd, CancelToken cancel, ProgressSender sender)
    : fd_(fd), cancel_(std::move(cancel)), sender_(std::move(sender)) {}

// The flag stays set once a cancellation has been seen, so callers can still ask for the reason
// after the writing has stopped.
bool ProgressWriter::check_cancel() {
  if (is_cancelled(cancel_)) cancelled_ = true;
  return !cancelled_;
}

// `write` may take only part of the data, so the loop goes on from where it stopped. A call
// interrupted by a signal is repeated; any other error is kept for `error_number` and ends the
// writing.
bool ProgressWriter::write_out(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_number_ = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ProgressWriter::write(std::string_view bytes) {
  // Large chunks go in pieces, so that cancellation and progress follow them closely.
  while (bytes.size() > bytes_report_interval) {
    // A piece of exactly the interval does not enter this loop again, so the recursion is one
    // level deep.
    if (!write(bytes.substr(0, bytes_report_interval))) return false;
    bytes.remove_prefix(bytes_report_interval);
  }
  if (failed() || !check_cancel()) return false;
  // Bytes already buffered go out before newer ones, which keeps the file in order. A chunk as
  // large as the buffer either finds it empty or overflows it here, so the direct write below
  // never overtakes buffered bytes.
  if (used_ + bytes.size() > sizeof buffer_) {
    if (!write_out(buffer_, used_)) return false;
    used_ = 0;
  }
  if (bytes.size() >= sizeof buffer_) {
    if (!write_out(bytes.data(), bytes.size())) return false;
  } else if (!bytes.empty()) {
    // An empty stream's bytes may have no address at all, which memcpy must not be given.
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  const std::uint64_t before = written_;
  // Counts bytes accepted, including those still in the buffer, and stops at the maximum instead
  // of wrapping round.
  written_ = bytes.size() > UINT64_MAX - written_ ? UINT64_MAX : written_ + bytes.size();
  // Report whenever the count passes a multiple of the interval, so large writes report steadily.
  if (sender_ && written_ / bytes_report_interval > before / bytes_report_interval) {
    sender_.send(event::BytesWritten{written_, 0});
  }
  return true;
}

// Hands the buffered bytes to the system only; getting them onto the disk is left to
// `WrittenSave::flush`. Without this call the last part of the file would stay in the buffer.
bool ProgressWriter::flush() {
  if (failed() || !check_cancel()) return false;
  if (!write_out(buffer_, used_)) return false;
  used_ = 0;
  return true;
}

void report_bytes_written(const ProgressSender& sender, std::uint64_t done, std::uint64_t total) {
  if (!sender) return;
  bool send = false;
  if (total == 0) {
    send = done == 0 || done % bytes_report_interval == 0;
  } else {
    // The percentage is rounded down, and computed in floating point so that `done * 100` cannot
    // overflow. Of 1000 bytes, 37 give 3 percent and no report, 45 give 4 and a report; 0, 1 and
    // every even percentage are sent.
    const double p = std::floor(static_cast<double>(std::min(done, total)) * 100.0 / static_cast<double>(total));
    const auto percent = static_cast<std::uint64_t>(p);
    send = done >= total || percent % 2 == 0 || percent <= 1 || percent >= 100;
  }
  if (send) sender.send(event::BytesWritten{done, total});
}

// Compares character by character, and only the sign of the result counts. When one version is the
// beginning of the other, the shorter one comes first: "1" is below "1.5".
int compare_versions(std::string_view a, std::string_view b) {
  const int c = a.substr(0, std::min(a.size(), b.size())).compare(b.substr(0, std::min(a.size(), b.size())));
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Object streams came with PDF 1.5, so readers of older versions would not find objects stored in
// them.
bool object_streams_allowed(const PdfDocument& document) { return compare_versions(document.version, "1.5") >= 0; }

namespace {

// Creates a new file beside the output that no one else can be using: a fresh random name,
// created exclusively.
int create_temporary_sibling(const fs::path& output, fs::path& temporary) {
  // The thread's id goes into the seed, so threads saving at the same time do not depend on the
  // random device alone for different names.
  thread_local std::mt19937_64 random(std::random_device{}() ^
                                      std::hash<std::thread::id>{}(std::this_thread::get_id()));
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const fs::path directory = output.parent_path();
  const std::string stem = output.stem().native();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tag;
    // `sizeof` counts the terminating zero of the string, which must not end up in a name.
    for (int i = 0; i < 8; ++i) tag += alphabet[random() % (sizeof alphabet - 1)];
    // For "out/report.pdf" this gives a name like "out/report.k3x9a0bq.tmp". Staying in the
    // output's directory keeps both names on one file system, which the final rename needs.
    temporary = directory / (stem + "." + tag + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try. Any other failure, such as a directory
    // without write permission, returns at once with `errno` as `open` left it.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

WrittenSave::WrittenSave(int fd, fs::path temporary, fs::path output, bool replacing)
    : fd_(fd), temporary_(std::move(temporary)), output_(std::move(output)), replacing_(replacing) {}

// The source's descriptor becomes -1, which marks it as owning nothing; otherwise its destructor
// would close and delete the file that now belongs to this object.
WrittenSave::WrittenSave(WrittenSave&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temporary_(std::move(other.temporary_)),
      output_(std::move(other.output_)),
      replacing_(other.replacing_),
      flushed_(other.flushed_) {}

WrittenSave::~WrittenSave() { discard(); }

// Does nothing for a new file or after an earlier success, so it can be called ahead of
// `put_in_place` without syncing twice. A failed sync is not remembered as done. Returns 0 or the
// error number.
int WrittenSave::flush() {
  if (!replacing_ || flushed_) return 0;
  const int error = sync_file(fd_, temporary_);
  flushed_ = error == 0;
  return error;
}

void WrittenSave::discard() {
  // A negative descriptor means that the save was moved from, discarded or put in place, and then
  // the file must be left alone.
  if (fd_ < 0) return;
  ::close(std::exchange(fd_, -1));
  ::unlink(temporary_.c_str());
}

Result<WrittenSave> write_temporary(const PdfDocument& document, const fs::path& output, const CancelToken& cancel,
                                    const ProgressSender& sender) {
  if (is_cancelled(cancel)) return PdfCoreError::cancelled();

  fs::path temporary;
  const int fd = create_temporary_sibling(output, temporary);
  if (fd < 0) return PdfCoreError::io_errno(errno);
  std::error_code status_error;
  // From here on each way out removes the temporary file. `symlink_status` looks at the link
  // itself, so a dangling link counts as an existing output, just as the rename would replace the
  // link and not its target.
  WrittenSave save(fd, std::move(temporary), output, fs::exists(fs::symlink_status(output, status_error)));

  ProgressWriter writer(fd, cancel, sender);
  std::optional<PdfCoreError> failure;
  try {
    write_document(document, writer, object_streams_allowed(document) ? FileForm::Shorter : FileForm::Standard);
    if (!writer.failed()) {
      if (writer.written() > 0) report_bytes_written(sender, writer.written(), writer.written());
      // The result is not tested here, because a failure or cancellation stays recorded in
      // `writer` and is picked up below.
      writer.flush();
    }
  } catch (...) {
    failure = error_from_current_exception();
  }
  // A failed or cancelled save removes its temporary file as `save` goes.
  if (is_cancelled(cancel) || writer.cancelled()) return PdfCoreError::cancelled();
  if (failure) return *failure;
  if (writer.failed()) return PdfCoreError::io_errno(writer.error_number());
  return save;
}

// Members are initialised in the order of their declaration, which matters: `progress` takes its
// descriptor from `save`, and `writer` is given `progress`. They live behind a pointer, so moving
// a `StreamedSave` does not change their addresses.
struct StreamedSave::Parts {
  Parts(WrittenSave written, const CancelToken& cancel, std::string version, std::function<std::uint32_t()> number)
      : save(std::move(written)),
        cancel(cancel),
        progress(save.fd_, cancel, {}),
        writer(progress, std::move(version), std::move(number)) {}
  WrittenSave save;
  CancelToken cancel;
  ProgressWriter progress;
  IncrementalWriter writer;
};

StreamedSave::StreamedSave(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
StreamedSave::StreamedSave(StreamedSave&&) noexcept = default;
// Defined here, where `Parts` is complete, as the `unique_ptr` needs in order to delete it.
StreamedSave::~StreamedSave() = default;

Result<StreamedSave> StreamedSave::begin(const fs::path& output, std::string version, const CancelToken& cancel,
                                         std::function<std::uint32_t()> new_number) {
  if (is_cancelled(cancel)) return PdfCoreError::cancelled();
  fs::path temporary;
  const int fd = create_temporary_sibling(output, temporary);
  if (fd < 0) return PdfCoreError::io_errno(errno);
  std::error_code status_error;
  WrittenSave save(fd, std::move(temporary), output, fs::exists(fs::symlink_status(output, status_error)));
  StreamedSave streamed(std::make_unique<Parts>(std::move(save), cancel, std::move(version), std::move(new_number)));
  // On failure `streamed` goes at the return and takes the temporary file with it.
  if (!streamed.parts_->writer.begin()) return streamed.failure().error();
  return streamed;
}

// To be called after a writing step has returned false: it only finds the reason and always gives
// an error. Cancellation is asked first, since a cancelled write leaves no error number.
VoidResult StreamedSave::failure() const {
  if (is_cancelled(parts_->cancel) || parts_->progress.cancelled()) return PdfCoreError::cancelled();
  return PdfCoreError::io_errno(parts_->progress.error_number());
}

VoidResult StreamedSave::write(const ObjectRef& ref, const PdfObject& object) {
  return guarded([&]() -> VoidResult {
    if (!parts_->writer.add(ref, object)) return failure();
    return {};
  });
}

Result<WrittenSave> StreamedSave::finish(const PdfDictionary& trailer, const ProgressSender& sender) {
  return guarded([&]() -> Result<WrittenSave> {
    ProgressWriter& progress = parts_->progress;
    if (!parts_->writer.finish(trailer)) return failure().error();
    if (progress.written() > 0) report_bytes_written(sender, progress.written(), progress.written());
    // The flush comes after the writer's `finish`, whose last bytes may still be in the buffer.
    if (!progress.flush() || is_cancelled(parts_->cancel)) return failure().error();
    // Ownership of the file leaves `parts_` here, while `progress` still holds the descriptor's
    // number, so nothing may be written through this object afterwards.
    return std::move(parts_->save);
  });
}

VoidResult put_in_place(WrittenSave save, bool flush_directory) {
  // A save that replaces a file flushes it before the rename and the directory after it: a power
  // loss must not leave the old file gone and the new one empty. A new file puts nothing that
  // existed at risk, and flushing each of them would hold a split of thousands of pages up at
  // the disk thousands of times.
  if (const int error = save.flush(); error != 0) return PdfCoreError::io_errno(error);
  // Taking the descriptor out turns off the clean-up in the destructor, so the failure paths below
  // delete the temporary file themselves. `close` is checked because some file systems report a
  // failed write only then.
  const int fd = std::exchange(save.fd_, -1);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(save.temporary_.c_str());
    return PdfCoreError::io_errno(error);
  }
  // One rename replaces the old output, so there is never a moment without a complete file.
  if (::rename(save.temporary_.c_str(), save.output_.c_str()) != 0) {
    // Saved first, because `unlink` may overwrite `errno`.
    const int error = errno;
    ::unlink(save.temporary_.c_str());
    return PdfCoreError::io_errno(error);
  }
  // A caller that puts many files in one directory can pass false and sync the directory once
  // itself. If the sync fails, the error is returned although the new file is already in place.
  if (save.replacing_ && flush_directory) {
    if (const int error = sync_directory(save.output_.parent_path()); error != 0)
      return PdfCoreError::io_errno(error);
  }
  return {};
}

VoidResult save_document(const PdfDocument& document, const fs::path& output, const CancelToken& cancel,
                         const ProgressSender& sender) {
  auto written = write_temporary(document, output, cancel, sender);
  if (!written) return written.error();
  return put_in_place(std::move(*written), true);
}

}  // namespace pdf_core
