#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <iterator>
#include <type_traits>

namespace engine {

// Uniform random source: ints in [min, max), floats in [min, max] with both ends possible, points
// inside the unit ball, list elements. PCG32 inside; seedable for tests and simulation.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL);

  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();

  // [min, max); min when max <= min.
  int Range(int min, int max);
  // [min, max], both ends possible.
  float Range(float min, float max);
  // [0, 1], both ends possible.
  float Value();
  glm::vec3 InsideUnitSphere();
  // Maps 32 random bits onto [0, 1]: all zeros give 0, all ones give 1.
  static float UnitFromBits(std::uint32_t bits) { return static_cast<float>(bits >> 8u) / 16777215.0f; }

  // A uniformly random element, or nullptr for an empty list.
  template <class C>
  auto* Pick(C& list) {
    using std::begin;
    using std::size;
    using Ptr = decltype(&*begin(list));
    const auto n = static_cast<int>(size(list));
    if (n == 0) return Ptr{nullptr};
    auto it = begin(list);
    std::advance(it, Range(0, n));
    return &*it;
  }

  // The game's one shared source.
  static Random& Shared();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace engine
