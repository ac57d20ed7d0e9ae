/*
 * Turns a horizontal vector toward another by a limited angle, comparing their atan2 angles in the
 * x-z plane.
 */
#include "game/gameplay/flat_vector.h"

#include <algorithm>

namespace game {

glm::vec3 RotateTowardsHorizontal(const glm::vec3& current, const glm::vec3& target, float maxRadians) {
  const float length = glm::length(glm::vec3(current.x, 0, current.z));
  const glm::vec3 from = HorizontalDirection(current);
  const glm::vec3 to = HorizontalDirection(target);
  if (length <= 0 || to == glm::vec3(0.0f)) return current;
  if (from == glm::vec3(0.0f)) return to * length;
  const float a = std::atan2(from.z, from.x);
  float delta = std::atan2(to.z, to.x) - a;
  // Two atan2 angles can differ by almost a full turn, so the difference is wrapped to the short
  // way round: 170 to -170 degrees gives -340, which becomes 20.
  constexpr float kPi = 3.14159265358979f;
  while (delta > kPi) delta -= 2 * kPi;
  while (delta <= -kPi) delta += 2 * kPi;
  if (std::abs(delta) <= maxRadians) return to * length;
  const float turned = a + std::clamp(delta, -maxRadians, maxRadians);
  return glm::vec3(std::cos(turned), 0, std::sin(turned)) * length;
}

}  // namespace game
