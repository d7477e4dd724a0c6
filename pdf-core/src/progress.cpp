/*
 * Sends status and page events, doing nothing for an empty sender and thinning page events to
 * limit traffic.
 */
#include "pdf_core/progress.hpp"

#include <algorithm>

namespace pdf_core {

ProgressSender clone_progress_sender(const ProgressSender& sender) { return sender; }

void send_status(const ProgressSender& sender, std::string text) {
  if (sender) sender.send(event::Status{std::move(text)});
}

void send_status_text(const ProgressSender& sender, const char* text) {
  if (sender) sender.send(event::Status{text});
}

void send_pages_progress(const ProgressSender& sender, std::uint64_t done, std::uint64_t total) {
  if (sender && should_report_progress(done, total)) sender.send(event::Pages{done, total});
}

bool should_report_progress(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return false;
  if (done < 2 || done >= total) return true;
  // About fifty reports per run: a total of 200 gives step 4. Below 50 the division yields 0, so
  // the minimum of 1 prevents a modulo by zero.
  const std::uint64_t step = std::max<std::uint64_t>(total / 50, 1);
  return done % step == 0;
}

}  // namespace pdf_core
