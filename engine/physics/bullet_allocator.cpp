#include "engine/physics/bullet_allocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define INGOT_POOL_BULLET 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define INGOT_POOL_BULLET 0
#endif
#endif
#ifndef INGOT_POOL_BULLET
#define INGOT_POOL_BULLET 1
#endif

namespace engine {

namespace {

// Every block starts 16 bytes after a header: a mark that it is ours, then its size class (or
// kLarge). Blocks Bullet made before the pool was installed carry its default allocator's layout
// instead: the malloc'd pointer just before the block.
constexpr std::uint64_t kMark = 0x7a1b6c3d5e4f8091ull;
constexpr std::size_t kHeader = 16;
constexpr std::size_t kGrain = 16;
// Blocks up to 512 bytes are kept in classes 16 bytes apart, and up to kLargestKept in powers of
// two: Bullet's bodies (744 bytes) and the lists it grows as a match wakes more at once than before.
constexpr std::size_t kFineClasses = 32;
constexpr std::size_t kLargestKept = 8192;
constexpr std::size_t kClasses = kFineClasses + 4;  // 1, 2, 4 and 8 KiB
// A large block's class is kLarge plus its distance from the start of what was malloc'd.
constexpr std::uint64_t kLarge = std::uint64_t{1} << 63;
constexpr std::size_t kChunk = 64 * 1024;

struct Header {
  std::uint64_t mark;
  std::uint64_t sizeClass;
};
struct FreeBlock {
  FreeBlock* next;
};

std::size_t ClassOf(std::size_t size) {
  if (size <= kFineClasses * kGrain) return size == 0 ? 0 : (size - 1) / kGrain;
  std::size_t c = kFineClasses;
  for (std::size_t kept = 2 * kFineClasses * kGrain; kept < size; kept *= 2) ++c;
  return c;
}

std::size_t ClassSize(std::size_t c) {
  return c < kFineClasses ? (c + 1) * kGrain : (2 * kFineClasses * kGrain) << (c - kFineClasses);
}

class Pool {
 public:
  std::int64_t HeapAllocations() const { return heapAllocations_.load(std::memory_order_relaxed); }

  void* Allocate(std::size_t size, int alignment) {
    if (size > kLargestKept || alignment > static_cast<int>(kGrain)) {
      const std::size_t offset = alignment > static_cast<int>(kHeader) ? static_cast<std::size_t>(alignment) : kHeader;
      auto* base =
          static_cast<unsigned char*>(std::aligned_alloc(offset, (offset + size + offset - 1) / offset * offset));
      if (!base) return nullptr;
      heapAllocations_.fetch_add(1, std::memory_order_relaxed);
      unsigned char* block = base + offset;
      *reinterpret_cast<Header*>(block - kHeader) = {kMark, kLarge | offset};
      return block;
    }
    const std::size_t c = ClassOf(size);
    std::lock_guard<std::mutex> lock(mutex_);
    if (FreeBlock* b = free_[c]) {
      free_[c] = b->next;
      return b;
    }
    return Carve(c);
  }

  // A chunk for every class that has none: the first block of a size is no allocation either, at
  // whatever moment of a match it is first needed. Blocks are carved as they are taken, so that a
  // chunk's memory is only touched as it is used.
  void Prime() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t c = 0; c < kClasses; ++c)
      if (!next_[c]) Refill(c);
  }

  void Free(void* block) {
    if (!block) return;
    auto* h = reinterpret_cast<Header*>(static_cast<unsigned char*>(block) - kHeader);
    if (h->mark != kMark) {
      std::free(static_cast<void**>(block)[-1]);  // made by Bullet's default allocator
      return;
    }
    if (h->sizeClass & kLarge) {
      std::free(static_cast<unsigned char*>(block) - (h->sizeClass & ~kLarge));
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[h->sizeClass];
    free_[h->sizeClass] = b;
  }

 private:
  // A new block of class c from its chunk, the chunk made when there is none or it is used up.
  void* Carve(std::size_t c) {
    const std::size_t stride = kHeader + ClassSize(c);
    if (static_cast<std::size_t>(end_[c] - next_[c]) < stride && !Refill(c)) return nullptr;
    *reinterpret_cast<Header*>(next_[c]) = {kMark, c};
    void* block = next_[c] + kHeader;
    next_[c] += stride;
    return block;
  }

  // Chunks are never given back: what a match needed once, it needs again.
  bool Refill(std::size_t c) {
    auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(kGrain, kChunk));
    if (!chunk) return false;
    heapAllocations_.fetch_add(1, std::memory_order_relaxed);
    next_[c] = chunk;
    end_[c] = chunk + kChunk;
    return true;
  }

  std::mutex mutex_;
  FreeBlock* free_[kClasses] = {};
  unsigned char* next_[kClasses] = {};  // where each class's chunk is carved next
  unsigned char* end_[kClasses] = {};
  std::atomic<std::int64_t> heapAllocations_{0};
};

Pool& ThePool() {
  static Pool* pool = new Pool();  // outlives every static that might still free into it
  return *pool;
}

void* PoolAllocate(std::size_t size, int alignment) { return ThePool().Allocate(size, alignment); }
void PoolFree(void* block) { ThePool().Free(block); }

}  // namespace

std::int64_t BulletHeapAllocations() { return INGOT_POOL_BULLET ? ThePool().HeapAllocations() : -1; }

void InstallBulletAllocator() {
  if (!INGOT_POOL_BULLET) return;
  static std::once_flag once;
  std::call_once(once, [] {
    ThePool().Prime();
    btAlignedAllocSetCustomAligned(PoolAllocate, PoolFree);
  });
}

}  // namespace engine
