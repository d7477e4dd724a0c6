#pragma once
// Writing a document to its output file: a uniquely named temporary sibling, a cancellable and
// progress-reporting buffered writer, then one atomic rename over the output.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

inline constexpr std::size_t progress_writer_buffer_size = 8192;
inline constexpr std::uint64_t bytes_report_interval = 262144;

// A buffered writer over a file descriptor that stops at the first write after the token is set
// and reports bytes written each time the running count crosses a multiple of 256 KiB.
class ProgressWriter {
 public:
  ProgressWriter(int fd, CancelToken cancel, ProgressSender sender);
  ProgressWriter(const ProgressWriter&) = delete;
  ProgressWriter& operator=(const ProgressWriter&) = delete;

  // False once writing failed or was cancelled; later writes do nothing.
  bool write(std::string_view bytes);
  bool flush();
  // Reads the token as a write does, for work that prepares a chunk before writing it: false once
  // the save is cancelled or failed.
  bool may_continue() { return !failed() && check_cancel(); }
  std::uint64_t written() const { return written_; }
  bool cancelled() const { return cancelled_; }
  int error_number() const { return error_number_; }
  bool failed() const { return cancelled_ || error_number_ != 0; }
  const ProgressSender& sender() const { return sender_; }
  const CancelToken& cancel_token() const { return cancel_; }

 private:
  bool write_out(const char* data, std::size_t size);
  bool check_cancel();

  int fd_;
  CancelToken cancel_;
  ProgressSender sender_;
  char buffer_[progress_writer_buffer_size];
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
  bool cancelled_ = false;
  int error_number_ = 0;
};

// Sends BytesWritten(done, total): with total 0 when done is 0 or a multiple of 256 KiB; with a
// total at the end, at even percentages and at the first and last percent.
void report_bytes_written(const ProgressSender& sender, std::uint64_t done, std::uint64_t total);

// Object streams may be used when the document's version is at least "1.5", whatever its object
// count and whether or not the save can be cancelled; the writer then takes them whenever they
// make the file shorter, which they do for all but the smallest files.
bool object_streams_allowed(const PdfDocument& document);

// Compares version texts byte-wise over the common length, then the shorter first.
int compare_versions(std::string_view a, std::string_view b);

// A document written whole to a temporary sibling of its output, not yet in place. Dropped
// without `put_in_place`, it removes the temporary file.
class WrittenSave {
 public:
  WrittenSave(WrittenSave&& other) noexcept;
  WrittenSave& operator=(WrittenSave&&) = delete;
  ~WrittenSave();
  // An output existed when the save began: putting this one in place replaces it.
  bool replacing() const { return replacing_; }
  // Flushes the written bytes to the disk when they are to replace a file (once; `put_in_place`
  // then does not again). May run on another thread than the rest. 0, or the error number.
  int flush();

 private:
  friend Result<WrittenSave> write_temporary(const PdfDocument&, const std::filesystem::path&, const CancelToken&,
                                             const ProgressSender&);
  friend class StreamedSave;
  friend VoidResult put_in_place(WrittenSave save, bool flush_directory);
  WrittenSave(int fd, std::filesystem::path temporary, std::filesystem::path output, bool replacing);
  void discard();

  int fd_;
  std::filesystem::path temporary_;
  std::filesystem::path output_;
  bool replacing_;
  bool flushed_ = false;
};

// The first half of a save: the document serialised into a new temporary sibling of `output`.
// Cancelled or failed, nothing stays behind.
Result<WrittenSave> write_temporary(const PdfDocument& document, const std::filesystem::path& output,
                                    const CancelToken& cancel, const ProgressSender& sender);

// The second half: renames the written file over its output. When it replaces a file, it is
// flushed to the disk first and, with `flush_directory`, the directory after the rename; a caller
// that puts many files into one directory may flush it once itself after the last of them.
VoidResult put_in_place(WrittenSave save, bool flush_directory);

// The first half of a save for an operation that writes its output as it puts it together and
// lets go of each part written: objects go to a new temporary sibling of the output as they come
// (see IncrementalWriter), and `finish` gives the written file, to be put in place. Dropped
// before that, or cancelled or failed, it leaves nothing behind. The token is read before every
// chunk written; bytes are reported to the sender `finish` is given, once the file is whole.
class StreamedSave {
 public:
  static Result<StreamedSave> begin(const std::filesystem::path& output, std::string version,
                                    const CancelToken& cancel, std::function<std::uint32_t()> new_number);
  StreamedSave(StreamedSave&&) noexcept;
  StreamedSave& operator=(StreamedSave&&) = delete;
  ~StreamedSave();

  VoidResult write(const ObjectRef& ref, const PdfObject& object);
  Result<WrittenSave> finish(const PdfDictionary& trailer, const ProgressSender& sender);

 private:
  struct Parts;
  explicit StreamedSave(std::unique_ptr<Parts> parts);
  VoidResult failure() const;
  std::unique_ptr<Parts> parts_;
};

// Writes the document: both halves. A failed or cancelled save leaves an existing output
// untouched and no temporary file behind.
VoidResult save_document(const PdfDocument& document, const std::filesystem::path& output, const CancelToken& cancel,
                         const ProgressSender& sender);

// The forms a document can be written in.
enum class FileForm : std::uint8_t {
  Standard,       // every object on its own
  ObjectStreams,  // the objects that may be packed in object streams
  Shorter,        // the object-stream form when it makes the file shorter, else the standard form
};

// Serialises the document into a writer in that form. Which form is the shorter is measured
// before the first byte, without writing either; the writer reports and reads the token as it
// writes. A save takes `Shorter` when object streams are allowed, else `Standard`.
void write_document(const PdfDocument& document, ProgressWriter& writer, FileForm form);

// The file form written an object at a time, for a document that is let go of as it is written:
// the header, the objects in any order, then the cross-reference stream. With a version of "1.5"
// or later, objects that may go into object streams are gathered into them: once they fill one
// object stream the file is packed (a full stream saves kilobytes); fewer are written packed or
// each on its own at the end, whichever is shorter. `new_number` numbers the object streams and
// the cross-reference stream, above every object of the document.
class IncrementalWriter {
 public:
  IncrementalWriter(ProgressWriter& writer, std::string version, std::function<std::uint32_t()> new_number);
  ~IncrementalWriter();
  IncrementalWriter(const IncrementalWriter&) = delete;
  IncrementalWriter& operator=(const IncrementalWriter&) = delete;
  // Each false once writing failed or was cancelled.
  bool begin();
  bool add(const ObjectRef& ref, const PdfObject& object);
  // What is gathered still, then the cross-reference stream with the trailer's entries.
  bool finish(const PdfDictionary& trailer);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The PDF syntax of one direct object (as written inside "obj ... endobj").
void serialize_object(const PdfObject& object, std::string& out);

}  // namespace pdf_core
