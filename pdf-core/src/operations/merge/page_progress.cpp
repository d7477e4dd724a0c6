/*
 * Counts finished pages, keeps the total from falling below the count, and reports each page.
 */
#include "operations/merge/page_progress.hpp"

#include <algorithm>
#include <limits>

namespace pdf_core {

void PageProgress::count_page() {
  if (done_ < std::numeric_limits<std::uint64_t>::max()) ++done_;
  total_ = std::max(total_, done_);
  send_pages_progress(sender_, done_, total_);
}

}  // namespace pdf_core
