#pragma once
// Every heap allocation of the process is counted in g_allocations: include this in one source
// file of a benchmark program (it replaces the global operator new). GCC takes the replaced
// operator new paired with free for a mismatch when it inlines them; the pair is malloc and free.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> g_allocations{0};

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
