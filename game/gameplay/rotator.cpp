/*
 * Adds a small yaw to the object's local rotation on each physics step.
 */
#include "game/gameplay/rotator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace game {

void Rotator::FixedUpdate() {
  engine::Transform* t = GetTransform();
  const float degrees = rotationSpeed * GetScene()->GetTime().FixedDeltaTime();
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
  // Multiplying on the right turns it about its own axis, even when tilted; 90 degrees per second
  // at 0.02 s gives 1.8.
  t->SetLocalRotation(t->LocalRotation() * turn);
}

void Rotator::Describe(engine::TypeBuilder<Rotator>& t) { t.Field("rotationSpeed", &Rotator::rotationSpeed); }

}  // namespace game
