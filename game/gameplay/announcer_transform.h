#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/serialize/type_builder.h"

namespace game {

// One place an announcer may appear: an offset from the character in the world, and the tilt the
// text gets in the overlay.
struct AnnouncerTransform {
  glm::vec3 worldPosition{0.0f};
  glm::quat canvasRotation{1.0f, 0.0f, 0.0f, 0.0f};

  static void Describe(engine::TypeBuilder<AnnouncerTransform>& t) {
    t.Field("worldPosition", &AnnouncerTransform::worldPosition);
    t.Field("canvasRotation", &AnnouncerTransform::canvasRotation);
  }
};

}  // namespace game
