/*
 * Turns a matrix into six inward-facing planes and tests boxes against them, one plane at a time.
 */
#include "engine/render/frustum.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // Clip space needs -w <= x <= w, so row3 + row0 is at least 0 inside the left plane; the other
  // five follow likewise.
  planes_[0] = row3 + row0;
  planes_[1] = row3 - row0;
  planes_[2] = row3 + row1;
  planes_[3] = row3 - row1;
  planes_[4] = row3 + row2;
  planes_[5] = row3 - row2;
  for (glm::vec4& p : planes_) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
}

bool Frustum::Intersects(const Bounds& b) const {
  const glm::vec3 c = b.Center();
  const glm::vec3 e = b.Extents();
  for (const glm::vec4& p : planes_) {
    // The box's reach along the plane normal: half-sizes of 1 and normal (0.6, 0.8, 0) give 1.4.
    const float r = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  }
  return true;
}

}  // namespace engine
