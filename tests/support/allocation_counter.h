#pragma once

// Replaces the global operator new to count heap allocations of the whole test program. Include it
// in exactly one source file of a test executable.
#include <atomic>
#include <cstdlib>
#include <new>

namespace engine::test {
inline std::atomic<long> allocationCount{0};
inline long AllocationCount() { return allocationCount.load(std::memory_order_relaxed); }
}  // namespace engine::test

void* operator new(std::size_t n) {
  engine::test::allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow form must come from the same heap as the replaced delete (GL drivers use it).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  engine::test::allocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
