#include "engine/core/random.h"

#include <glm/geometric.hpp>

namespace engine {

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to reach its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

std::uint32_t Random::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps the draw uniform for spans that do not divide 2^32.
  const std::uint64_t limit = (0x100000000ULL / span) * span;
  std::uint64_t r;
  do {
    // For a span of 10 the limit is 4294967290, so the six highest values are drawn again.
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::Value() { return UnitFromBits(NextU32()); }

float Random::Range(float min, float max) {
  const float t = Value();
  if (t >= 1.0f) return max;
  return min + (max - min) * t;
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    // One draw after another, z first: the order of a constructor's arguments is the compiler's
    // (GCC's right to left made this order, which the recorded runs rely on; clang goes left to right).
    const float z = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const float x = Range(-1.0f, 1.0f);
    const glm::vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Random& Random::Shared() {
  static Random shared(0x2545f4914f6cdd1dULL);
  return shared;
}

}  // namespace engine
