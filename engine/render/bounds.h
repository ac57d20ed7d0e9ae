/*
 * Stores a box as two corners and grows it point by point; other boxes are merged through their
 * corners.
 */
#pragma once

#include <algorithm>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace engine {

// An axis-aligned box; empty until a point is added.
struct Bounds {
  // The corners start inverted, so the first point added becomes both min and max.
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  static Bounds FromCenterExtents(const glm::vec3& center, const glm::vec3& extents) {
    return {center - extents, center + extents};
  }
  bool Empty() const { return min.x > max.x; }
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    // Merging an empty box's inverted corners would blow this one up to the whole float range.
    if (b.Empty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  // The box around this box moved by `m`.
  Bounds Transformed(const glm::mat4& m) const {
    if (Empty()) return {};
    const glm::vec3 c = glm::vec3(m * glm::vec4(Center(), 1.0f));
    const glm::vec3 e = Extents();
    glm::vec3 r(0);
    // Absolute matrix terms give the largest reach along each axis: a quarter turn about z takes
    // extents (2, 1, 0) to (1, 2, 0).
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i] += std::abs(m[j][i]) * e[j];
    return FromCenterExtents(c, r);
  }
};

}  // namespace engine
