#pragma once
// Records and their list elements are many small objects of a few types that a read makes (and
// a freed record drops) by the hundred. Deriving from Pooled<T> gives a type a free list of its
// own: allocation becomes a few instructions instead of a trip through malloc, which is most of
// the cost of reading a long list. The blocks of a type's peak count are kept for the whole run
// (never handed back, so records that outlive the thread's other objects, statics included,
// can still be freed safely).
//
// Under AddressSanitizer the pool steps aside and every object goes to malloc, so use after free
// and leaks are still caught.
#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SEABED_POOLED_ALLOCATION 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEABED_POOLED_ALLOCATION 0
#endif
#endif
#ifndef SEABED_POOLED_ALLOCATION
#define SEABED_POOLED_ALLOCATION 1
#endif

namespace engine::nrbf {

template <class T>
class Pooled {
 public:
#if SEABED_POOLED_ALLOCATION
  static void* operator new(std::size_t size) {
    // A derived type of another size takes the ordinary route.
    if (size != sizeof(T)) return ::operator new(size);
    Pool& pool = ThePool();
    if (!pool.free) pool.Grow();
    Block* block = pool.free;
    pool.free = block->next;
    return block;
  }
  static void operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size != sizeof(T)) {
      ::operator delete(p);
      return;
    }
    Pool& pool = ThePool();
    Block* block = static_cast<Block*>(p);
    block->next = pool.free;
    pool.free = block;
  }

 private:
  union Block {
    Block* next;
    alignas(T) unsigned char storage[sizeof(T)];
  };
  struct Pool {
    Block* free = nullptr;
    std::vector<Block*> chunks;
    static constexpr size_t kChunk = 128;
    void Grow() {
      Block* chunk = static_cast<Block*>(::operator new(sizeof(Block) * kChunk));
      chunks.push_back(chunk);
      for (size_t i = kChunk; i-- > 0;) {
        chunk[i].next = free;
        free = &chunk[i];
      }
    }
  };
  static Pool& ThePool() {
    thread_local Pool* pool = new Pool();
    return *pool;
  }
#endif
};

}  // namespace engine::nrbf
