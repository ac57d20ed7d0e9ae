#pragma once

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace game {

// The horizontal part of a vector, normalised; a vector with no horizontal part stays zero.
inline glm::vec3 HorizontalDirection(glm::vec3 v) {
  v.y = 0;
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0.0f);
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Squared distance in the x-z plane.
inline float HorizontalDistanceSqr(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// Turns `current` toward `target` by at most `maxRadians`, keeping its length (both taken as
// horizontal directions); past the target it stops on the target's direction. Exactly opposite
// vectors turn counter-clockwise seen from above.
glm::vec3 RotateTowardsHorizontal(const glm::vec3& current, const glm::vec3& target, float maxRadians);

// The yaw, in degrees, that points a character's local +x along a horizontal direction.
inline float YawOf(const glm::vec3& direction) { return std::atan2(-direction.z, direction.x) * 57.29577951308232f; }

}  // namespace game
