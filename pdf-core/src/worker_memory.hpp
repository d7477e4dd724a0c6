#pragma once
// Memory for the threads the core starts.

namespace pdf_core {

// Called first thing on every worker thread. On the C library's allocator (the programs run on
// tcmalloc, which needs none of this): loading a document touches tens of MiB of fresh
// heap; with four workers the allocator's default of growing each thread's heap a little at a
// time, and handing memory back between files, means thousands of small remappings (each of
// which stops every other thread's page faults) and a page fault per 4 KiB. Here the heaps grow
// in large steps, are kept between files, and may be backed by huge pages.
void prepare_worker_memory();

// While one lives on a thread, the threads that `parallel_for` starts from it keep the
// allocator's defaults: for work whose memory is let go soon, where heaps grown in large steps
// and kept between requests would only add to the peak.
class PlainWorkerMemory {
 public:
  PlainWorkerMemory();
  ~PlainWorkerMemory();
  PlainWorkerMemory(const PlainWorkerMemory&) = delete;
  PlainWorkerMemory& operator=(const PlainWorkerMemory&) = delete;
};
// False on a thread where a PlainWorkerMemory lives.
bool worker_memory_wanted();

// Hands the heap memory that nothing holds back to the system. The heaps keep freed memory for
// the next file, which is right while a file of like size is to come; once none is, the memory
// would only stay counted against the process. Taking it again costs a page fault per page.
void release_free_memory();

}  // namespace pdf_core
