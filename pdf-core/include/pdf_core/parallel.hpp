#pragma once
// The one loop that spreads independent calls over several threads: the core's stream passes and
// batches use it with threads of their own, the front end with its toolkit's pool.

#include <cstddef>
#include <functional>

namespace pdf_core {

// Hands `helper` to a pool of threads, which runs it once, soon, late or never.
using SubmitHelper = std::function<void(std::function<void()> helper)>;

struct ParallelOptions {
  // At most this many threads make calls at once; 0 counts as 1, and there are never more threads
  // than indexes.
  std::size_t threads = 1;
  // Read before each call; once it has answered true no further call starts.
  std::function<bool()> stop;
  // Where the helpers run. Empty: on threads the loop starts and joins itself, with
  // `worker_stack_size` stacks and the core's worker memory (unless the caller keeps plain
  // memory). Set: on a pool, which may run a helper late or not at all; the calling thread then
  // works too, so the loop ends whatever the pool does, and a helper that starts after it ended
  // finds nothing left and touches nothing of the caller's.
  SubmitHelper submit;
  // With threads of the loop's own: false has the calling thread wait while they work, and work
  // only when none could be started. Ignored with a pool.
  bool caller_works = true;
};

// Calls `work(i)` once for every i below `count`, the indexes taken in ascending order, and returns
// when every call made has returned: true when every index was called, false when `stop` ended the
// loop first. When a thread cannot be started the others do its share. The first call that throws
// ends the loop like `stop`, and its exception is thrown again from here once the calls running
// then have returned.
bool parallel_for(std::size_t count, const std::function<void(std::size_t)>& work,
                  const ParallelOptions& options = {});

}  // namespace pdf_core
