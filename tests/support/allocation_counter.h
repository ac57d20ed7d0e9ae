#pragma once

// Heap allocations of the calling thread, for tests of steady frames. A test executable that uses
// it adds tests/support/allocation_counter.cpp to its sources, which replaces every form of
// operator new (aligned ones too) and, outside the sanitizer builds (whose allocators must see
// every block), every C function that hands out a block (malloc, calloc, realloc, aligned_alloc,
// posix_memalign, memalign, valloc, pvalloc), where Bullet, Detour and SDL allocate.
namespace engine::test {

// Everything but what the GL driver allocates inside its own calls: that is the driver's business
// (Mesa's software rasteriser bins every draw on the heap; a phone's driver does what it does).
long AllocationCount();
// The GL driver's own, counted apart.
long DriverAllocationCount();
// Whether the C allocation functions are counted in this build.
bool CountsMalloc();
// Writes the call stack of every counted allocation of this thread to standard error while on.
void TraceAllocations(bool on);

}  // namespace engine::test
