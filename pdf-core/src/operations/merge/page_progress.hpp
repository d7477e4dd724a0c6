#pragma once
// The page progress of a merge run.

#include <cstdint>

#include "pdf_core/progress.hpp"

namespace pdf_core {

// Page progress of one run: pages counted against an estimated total that grows when exceeded.
// The sender must outlive it.
class PageProgress {
 public:
  PageProgress(const ProgressSender& sender, std::uint64_t total) : sender_(sender), total_(total) {}
  // Counts one page (saturating), raises the total when it is passed and sends Pages through the
  // throttle.
  void count_page();
  std::uint64_t done() const { return done_; }
  std::uint64_t total() const { return total_; }
  const ProgressSender& sender() const { return sender_; }

 private:
  const ProgressSender& sender_;
  std::uint64_t done_ = 0;
  std::uint64_t total_;
};

}  // namespace pdf_core
