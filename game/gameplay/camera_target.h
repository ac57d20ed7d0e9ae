/*
 * Gives a camera pose read live from a transform, so moving that transform in the level moves the
 * pose.
 */
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"

namespace game {

// A camera pose placed in a level: the world position and rotation of its handler.
class CameraTarget final : public engine::Component {
 public:
  // Optional: when it is unset, the component's own transform is the pose.
  engine::Ref<engine::Transform> cameraPositionHandler;

  glm::vec3 CameraPosition() const {
    const engine::Transform* t = Handler();
    // With no transform to read, the pose falls back to the world origin and, below, to no
    // rotation.
    return t ? t->Position() : glm::vec3(0.0f);
  }
  glm::quat CameraRotation() const {
    const engine::Transform* t = Handler();
    return t ? t->Rotation() : glm::quat(1, 0, 0, 0);
  }

  static void Describe(engine::TypeBuilder<CameraTarget>& t) {
    t.Field("cameraPositionHandler", &CameraTarget::cameraPositionHandler);
  }

 private:
  const engine::Transform* Handler() const {
    return cameraPositionHandler ? cameraPositionHandler.Get() : GetTransform();
  }
};

}  // namespace game
