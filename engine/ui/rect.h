#pragma once

#include <algorithm>
#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle: position of its minimum corner and its size (x right, y up).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  constexpr glm::vec2 Min() const { return {x, y}; }
  constexpr glm::vec2 Max() const { return {x + width, y + height}; }
  constexpr glm::vec2 Size() const { return {width, height}; }
  constexpr glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Bounds included.
  constexpr bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  // The point at normalised coordinates (0, 0 the minimum corner; 1, 1 the maximum).
  constexpr glm::vec2 PointAt(glm::vec2 normalized) const {
    return {x + width * normalized.x, y + height * normalized.y};
  }
  // Normalised coordinates of a point (unclamped); 0 along an empty axis.
  constexpr glm::vec2 Normalize(glm::vec2 p) const {
    return {width != 0 ? (p.x - x) / width : 0.0f, height != 0 ? (p.y - y) / height : 0.0f};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
