#pragma once

#include <cstdint>

namespace engine {

// Bullet's heap. Bullet frees and allocates broadphase nodes whenever a body wakes or falls asleep,
// so a running match would allocate every few steps; this keeps freed blocks up to 8 KiB for reuse,
// with room for each size from the start, and a steady match allocates nothing. Bullet's allocator
// is process-wide by Bullet's design: the first physics world installs this one, before it makes
// anything of Bullet's. Sanitizer builds keep Bullet's own, so that their checks see every block.
void InstallBulletAllocator();

// How many times Bullet's heap has gone to the C library so far (chunks for the pool, and blocks
// too large for it), in this process; -1 where Bullet keeps its own heap (sanitizer builds).
std::int64_t BulletHeapAllocations();

}  // namespace engine
