// The allocation counter the steady-frame checks rely on sees every way a block is handed out.
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <new>

namespace {

// Where each block goes, so that no allocation is optimised away.
void* volatile sink = nullptr;
template <class T>
T* Keep(T* block) {
  sink = block;
  return block;
}

struct alignas(64) Wide {
  char bytes[64];
};

TEST(AllocationCounterTest, EveryAllocationFunctionIsCounted) {
  struct Case {
    const char* name;
    bool c;  // a C function: counted only where the C library is replaced
    std::function<void()> allocate;
  };
  const Case cases[] = {
      {"operator new", false, [] { delete Keep(new int(1)); }},
      {"operator new[]", false, [] { delete[] Keep(new int[3]); }},
      {"nothrow operator new", false, [] { delete Keep(new (std::nothrow) int(1)); }},
      {"aligned operator new", false, [] { delete Keep(new Wide()); }},
      {"aligned operator new[]", false, [] { delete[] Keep(new Wide[2]); }},
      {"malloc", true, [] { std::free(Keep(std::malloc(24))); }},
      {"calloc", true, [] { std::free(Keep(std::calloc(3, 8))); }},
      {"realloc", true, [] { std::free(Keep(std::realloc(nullptr, 24))); }},
      {"aligned_alloc", true, [] { std::free(Keep(std::aligned_alloc(64, 128))); }},
      {"posix_memalign", true,
       [] {
         void* p = nullptr;
         if (posix_memalign(&p, 64, 128) == 0) std::free(Keep(p));
       }},
      {"memalign", true, [] { std::free(Keep(memalign(64, 128))); }},
      {"valloc", true, [] { std::free(Keep(valloc(128))); }},
  };
  for (const Case& c : cases) {
    if (c.c && !engine::test::CountsMalloc()) continue;
    const long before = engine::test::AllocationCount();
    c.allocate();
    EXPECT_EQ(engine::test::AllocationCount() - before, 1) << c.name;
    EXPECT_NE(sink, nullptr) << c.name;
  }
}

}  // namespace
