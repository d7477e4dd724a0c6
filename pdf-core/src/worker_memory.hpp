#pragma once
// Memory for the threads the core starts.

namespace pdf_core {

// Called first thing on every worker thread. Loading a document touches tens of MiB of fresh
// heap; with four workers the allocator's default of growing each thread's heap a little at a
// time, and handing memory back between files, means thousands of small remappings (each of
// which stops every other thread's page faults) and a page fault per 4 KiB. Here the heaps grow
// in large steps, are kept between files, and may be backed by huge pages.
void prepare_worker_memory();

}  // namespace pdf_core
