#pragma once
// The core's passes that run independent pieces of work on the machine's cores, through the one
// parallel loop.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pdf_core/batch.hpp"
#include "pdf_core/parallel.hpp"

namespace pdf_core {

// The cores that per-stream work may use: the ones this process may run on, not the machine's,
// so that a run held to two cores does not start eight threads to share them; and, while batch
// workers run, their share of them, so that four workers do not start eight threads each.
inline std::size_t stream_worker_count() {
  const std::uint64_t processors = available_processors().value_or(1);
  const std::uint64_t workers = std::max<std::uint64_t>(detail::running_batch_workers(), 1);
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(processors / workers, 1, 8));
}

}  // namespace pdf_core
