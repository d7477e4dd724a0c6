#include "worker_memory.hpp"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

// tcmalloc's call that hands its free pages back, when the program runs on it (every program of
// ours does, see CMakeLists.txt; the sanitizer builds keep the C library's allocator).
extern "C" void MallocExtension_ReleaseFreeMemory(void) __attribute__((weak));

namespace pdf_core {

namespace {

bool on_tcmalloc() { return MallocExtension_ReleaseFreeMemory != nullptr; }

thread_local int plain_scopes = 0;

// Older C library headers lack the advice the kernel has known since 6.1; a kernel without it
// refuses it, and nothing else changes.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

constexpr std::size_t mib = std::size_t{1} << 20;
// The size and alignment of the heaps the allocator maps for threads.
constexpr std::uintptr_t thread_heap_span = 64 * mib;

void tune_allocator() {
  // Heaps grow by at least this much at a time rather than by each request.
  mallopt(M_TOP_PAD, static_cast<int>(16 * mib));
  // Freed memory stays for the next file up to this much, instead of being returned and faulted
  // in again.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(32 * mib));
  // Setting the two above fixes the threshold for mapping a block on its own; stream buffers
  // below it come from the heap, as they did when the allocator raised it by itself.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * mib));
}

// Advises huge pages for the anonymous mapping that holds `address`, and for the reserved,
// not yet usable mapping right after it (where a thread heap grows). Only private anonymous
// memory is touched; anything else is left alone.
void advise_huge_pages(const void* address) {
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return;
  const auto target = reinterpret_cast<std::uintptr_t>(address);
  char line[512];
  std::uintptr_t heap_end = 0;
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0;
    char perms[8] = {0};
    unsigned long offset = 0, inode = 0;
    char device[16] = {0};
    int consumed = 0;
    if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %n", &start, &end, perms, &offset, device, &inode, &consumed) <
        6) {
      continue;
    }
    const char* path = line + consumed;
    const bool anonymous = inode == 0 && (*path == '\n' || *path == '\0' || std::strncmp(path, "[heap]", 6) == 0);
    if (!anonymous || perms[3] != 'p') continue;
    if (heap_end != 0) {
      // The reserve of the heap found on the line before.
      if (start == heap_end && std::strcmp(perms, "---p") == 0)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
      break;
    }
    if (start <= target && target < end && std::strncmp(perms, "rw", 2) == 0) {
      ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
      heap_end = end;
    }
  }
  std::fclose(maps);
}

}  // namespace

void prepare_worker_memory() {
  // tcmalloc gives every thread a cache of its own and takes memory from the system in large
  // spans already; the tuning below is the C library allocator's.
  if (on_tcmalloc()) return;
  static std::once_flag tuned;
  std::call_once(tuned, tune_allocator);
  // A thread takes a heap the first time it allocates; threads often share one, and each heap
  // is advised once.
  static std::mutex lock;
  static std::set<std::uintptr_t> advised;
  void* probe = std::malloc(64);
  if (!probe) return;
  const std::uintptr_t heap = reinterpret_cast<std::uintptr_t>(probe) & ~(thread_heap_span - 1);
  bool fresh = false;
  {
    std::lock_guard guard(lock);
    fresh = advised.insert(heap).second;
    if (fresh) advise_huge_pages(probe);
  }
  // The probe has already touched the heap's first small page, so the advice alone never makes
  // that first 2 MiB one huge page: the first file read into it took 512 faults, each far
  // dearer when several workers fault at once. Collapsing it now makes it one.
  if (fresh) {
    constexpr std::uintptr_t huge_page = 2 * mib;
    const std::uintptr_t block = reinterpret_cast<std::uintptr_t>(probe) & ~(huge_page - 1);
    ::madvise(reinterpret_cast<void*>(block), huge_page, MADV_COLLAPSE);
  }
  std::free(probe);
}

PlainWorkerMemory::PlainWorkerMemory() { ++plain_scopes; }
PlainWorkerMemory::~PlainWorkerMemory() { --plain_scopes; }
bool worker_memory_wanted() { return plain_scopes == 0; }

void release_free_memory() {
  if (on_tcmalloc()) {
    MallocExtension_ReleaseFreeMemory();
  } else {
    malloc_trim(0);
  }
}

}  // namespace pdf_core
