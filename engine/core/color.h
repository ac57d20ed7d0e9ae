/*
 * A small RGBA value with named constants, blending and conversion to a glm vector.
 */
#pragma once

#include <glm/vec4.hpp>

namespace engine {

// RGBA colour, floats 0..1.
struct Color {
  // A default colour is opaque black, unlike Clear, whose alpha is 0.
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Linear blend, t unclamped.
  static constexpr Color Lerp(Color x, Color y, float t) {
    // From 0.2 to 0.6 with t = 1.5 a channel becomes 0.8, past the end colour.
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  glm::vec4 ToVec4() const { return {r, g, b, a}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
