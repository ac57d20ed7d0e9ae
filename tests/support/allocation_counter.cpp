#include "tests/support/allocation_counter.h"

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define INGOT_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define INGOT_COUNT_MALLOC 0
#endif
#endif
#ifndef INGOT_COUNT_MALLOC
#define INGOT_COUNT_MALLOC 1
#endif

namespace {

// Per thread: the driver's worker threads allocate on their own schedule.
thread_local long allocations = 0;
thread_local long driverAllocations = 0;

// The code of the GL driver's libraries, looked up when a count is read (the driver is loaded
// when the first GL context is made). Written by the counting thread only, read by every thread.
struct Range {
  std::uintptr_t begin, end;
};
constexpr int kMaxRanges = 64;
Range ranges[kMaxRanges];
std::atomic<int> rangeCount{0};

bool IsDriver(const char* path) {
  if (!path) return false;
  for (const char* part : {"/dri/", "libGL", "libEGL", "libgbm", "libglapi", "libLLVM", "libgallium", "libdrm"})
    if (std::strstr(path, part)) return true;
  return false;
}

int AddRanges(dl_phdr_info* info, std::size_t, void* count) {
  if (!IsDriver(info->dlpi_name)) return 0;
  int& n = *static_cast<int*>(count);
  for (int i = 0; i < info->dlpi_phnum && n < kMaxRanges; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    ranges[n++] = {begin, begin + ph.p_memsz};
  }
  return 0;
}

void FindDriver() {
  if (rangeCount.load(std::memory_order_relaxed) > 0) return;
  int n = 0;
  dl_iterate_phdr(AddRanges, &n);
  rangeCount.store(n, std::memory_order_release);
}

// When tracing, every counted allocation writes its call stack to standard error (module and
// offset, for addr2line). The stack walk may allocate itself on its first use: not traced again.
thread_local bool tracing = false;
thread_local bool inTrace = false;

void Trace() {
  if (!tracing || inTrace) return;
  inTrace = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  static const char kMark[] = "-- allocation\n";
  [[maybe_unused]] const auto w = write(2, kMark, sizeof kMark - 1);
  backtrace_symbols_fd(frames, n, 2);
  inTrace = false;
}

void Count(const void* caller) {
  const auto at = reinterpret_cast<std::uintptr_t>(caller);
  const int n = rangeCount.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i) {
    if (at >= ranges[i].begin && at < ranges[i].end) {
      ++driverAllocations;
      return;
    }
  }
  ++allocations;
  Trace();
}

}  // namespace

namespace engine::test {
long AllocationCount() {
  FindDriver();
  return allocations;
}
long DriverAllocationCount() {
  FindDriver();
  return driverAllocations;
}
bool CountsMalloc() { return INGOT_COUNT_MALLOC != 0; }
void TraceAllocations(bool on) { tracing = on; }
}  // namespace engine::test

// The C library's own entry points.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {
bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }
}  // namespace

#if INGOT_COUNT_MALLOC
// Every shared library's calls now reach these: each function that hands out a block, since the C
// library's aligned ones would not come back through malloc.
extern "C" {
void* malloc(std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  if (!IsPowerOfTwo(alignment)) {
    errno = EINVAL;
    return nullptr;
  }
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *block = p;
  return 0;
}
void* valloc(std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_pvalloc(size);
}
}
#endif

namespace {
void* Allocate(std::size_t n, const void* caller) {
  Count(caller);
  // Straight from the C library: counted once, here, with the caller of operator new.
  return INGOT_COUNT_MALLOC ? __libc_malloc(n ? n : 1) : std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t alignment, const void* caller) {
  Count(caller);
  const auto a = static_cast<std::size_t>(alignment);
  if (INGOT_COUNT_MALLOC) return __libc_memalign(a, n ? n : 1);
  // The sanitizers' aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(a, (n + a - 1) / a * a + (n ? 0 : a));
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
// The nothrow form must come from the same heap as the replaced delete (GL drivers use it).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, __builtin_return_address(0)); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, __builtin_return_address(0)); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = AllocateAligned(n, a, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  if (void* p = AllocateAligned(n, a, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a, __builtin_return_address(0));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a, __builtin_return_address(0));
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
