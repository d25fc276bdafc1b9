#pragma once
// Every heap allocation of the process is counted in g_allocations: include this in one source
// file of a benchmark program (it replaces the global operator new). GCC takes the replaced
// operator new paired with free for a mismatch when it inlines them; the pair is malloc and free.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> g_allocations{0};
// While set, every allocation writes its call stack to stderr (module+offset, for addr2line):
// what a frame still allocates.
inline std::atomic<bool> g_traceAllocations{false};

inline void TraceAllocation() {
  static thread_local bool inside = false;
  if (inside) return;
  inside = true;
  void* frames[24];
  const int n = backtrace(frames, 24);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  (void)!write(STDERR_FILENO, "--\n", 3);
  inside = false;
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_traceAllocations.load(std::memory_order_relaxed)) TraceAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
