/*
 * Holds a pair of bounds to draw random floats from, and reads and writes it as JSON, where one
 * number stands for equal bounds.
 */
#pragma once

#include "engine/core/random.h"
#include "engine/serialize/field_traits.h"

namespace engine {

// A value picked uniformly between two bounds each time it is used; equal bounds are a constant.
struct FloatRange {
  float min = 0;
  float max = 0;

  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}

  // Equal bounds return without touching the generator, so a constant doesn't advance the random
  // sequence.
  float Pick(Random& random) const { return min == max ? min : random.Range(min, max); }
  // The constructor takes bounds in either order, so (5, 2) gives 5 here.
  float Largest() const { return max > min ? max : min; }
  friend constexpr bool operator==(const FloatRange&, const FloatRange&) = default;
};

// A number, or [min, max].
template <>
struct FieldTraits<FloatRange> {
  static void Read(const json& v, FloatRange& out, ReadContext& c) {
    if (v.is_number()) {
      float x = 0;
      FieldTraits<float>::Read(v, x, c);
      out = FloatRange(x);
      return;
    }
    if (!v.is_array() || v.size() != 2) detail::WrongKind(v, "a number or [min, max]", c);
    float lo = 0, hi = 0;
    {
      ReadContext::Scope s(c, std::size_t{0});
      FieldTraits<float>::Read(v[0], lo, c);
    }
    {
      ReadContext::Scope s(c, std::size_t{1});
      FieldTraits<float>::Read(v[1], hi, c);
    }
    if (hi < lo) c.Fail("a range needs min <= max");
    out = FloatRange(lo, hi);
  }
  // [2, 2] is written as 2, which reads back as the same range.
  static json Write(const FloatRange& r) { return r.min == r.max ? json(r.min) : json::array({r.min, r.max}); }
};

}  // namespace engine
