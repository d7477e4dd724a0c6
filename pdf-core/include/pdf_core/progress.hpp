#pragma once
// Progress events every operation sends, the sender they travel through, and the throttle of the
// counted events.

#include <cstdint>
#include <string>
#include <variant>

#include "pdf_core/channel.hpp"

namespace pdf_core {

namespace event {
struct FileStarted {
  std::string name;
  std::uint64_t number = 0;  // 1-based
  std::uint64_t total = 0;
  bool operator==(const FileStarted&) const = default;
};
struct FileDone {
  std::string name;
  std::uint64_t number = 0;
  bool operator==(const FileDone&) const = default;
};
struct FileFailed {
  std::string name;
  std::string error;  // the error's display text
  std::uint64_t number = 0;
  bool operator==(const FileFailed&) const = default;
};
struct Status {
  std::string text;
  bool operator==(const Status&) const = default;
};
struct Pages {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const Pages&) const = default;
};
struct Objects {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const Objects&) const = default;
};
struct Images {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const Images&) const = default;
};
// A total of 0 means the size is not known in advance.
struct BytesWritten {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const BytesWritten&) const = default;
};
struct Finished {
  bool operator==(const Finished&) const = default;
};
}  // namespace event

using ProgressEvent = std::variant<event::FileStarted, event::FileDone, event::FileFailed, event::Status,
                                   event::Pages, event::Objects, event::Images, event::BytesWritten, event::Finished>;

// The sending end of a run's progress channel; a default-constructed sender is absent and
// produces no events at all.
using ProgressSender = Sender<ProgressEvent>;
using ProgressReceiver = Receiver<ProgressEvent>;

// Capacity of a run's progress channel.
inline constexpr std::size_t progress_channel_capacity = 128;

// A second handle to the same channel, for a batch worker; absent stays absent.
ProgressSender clone_progress_sender(const ProgressSender& sender);

void send_status(const ProgressSender& sender, std::string text);
void send_status_text(const ProgressSender& sender, const char* text);
void send_pages_progress(const ProgressSender& sender, std::uint64_t done, std::uint64_t total);

// Throttle of Pages, Objects and Images events: the first two items, about fifty evenly spaced
// ones and the last.
bool should_report_progress(std::uint64_t done, std::uint64_t total);

}  // namespace pdf_core
