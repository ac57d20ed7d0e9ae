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
constexpr std::size_t kClasses = 32;  // blocks up to 512 bytes are kept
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

class Pool {
 public:
  std::int64_t HeapAllocations() const { return heapAllocations_.load(std::memory_order_relaxed); }

  void* Allocate(std::size_t size, int alignment) {
    if (size > kClasses * kGrain || alignment > static_cast<int>(kGrain)) {
      const std::size_t offset = alignment > static_cast<int>(kHeader) ? static_cast<std::size_t>(alignment) : kHeader;
      auto* base =
          static_cast<unsigned char*>(std::aligned_alloc(offset, (offset + size + offset - 1) / offset * offset));
      if (!base) return nullptr;
      heapAllocations_.fetch_add(1, std::memory_order_relaxed);
      unsigned char* block = base + offset;
      *reinterpret_cast<Header*>(block - kHeader) = {kMark, kLarge | offset};
      return block;
    }
    const std::size_t c = size == 0 ? 0 : (size - 1) / kGrain;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_[c] && !Refill(c)) return nullptr;
    FreeBlock* b = free_[c];
    free_[c] = b->next;
    return b;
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
  // Carves a chunk into blocks of class c. Chunks are never given back: what a match needed once,
  // it needs again.
  bool Refill(std::size_t c) {
    const std::size_t stride = kHeader + (c + 1) * kGrain;
    auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(kGrain, kChunk));
    if (!chunk) return false;
    heapAllocations_.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t at = 0; at + stride <= kChunk; at += stride) {
      auto* h = reinterpret_cast<Header*>(chunk + at);
      *h = {kMark, c};
      auto* b = reinterpret_cast<FreeBlock*>(chunk + at + kHeader);
      b->next = free_[c];
      free_[c] = b;
    }
    return true;
  }

  std::mutex mutex_;
  FreeBlock* free_[kClasses] = {};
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
  std::call_once(once, [] { btAlignedAllocSetCustomAligned(PoolAllocate, PoolFree); });
}

}  // namespace engine
