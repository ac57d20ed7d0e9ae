#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"

namespace game {

// The main camera's rig: a default pose before a match, an eased move to a pose, and following a
// target at the offset it had when following began.
class CameraController final : public engine::Component {
 public:
  glm::vec3 defaultCameraPosition{0.0f, 14.0f, -12.0f};
  glm::vec3 defaultCameraRotation{50.0f, 0.0f, 0.0f};
  engine::AnimationCurve cameraCurve;

  void SetDefault();
  // With isImmediately the pose is taken at once and onFinish runs before returning; otherwise the
  // camera moves over `duration` seconds along cameraCurve and onFinish runs once, when the curve
  // first reaches 1 or else when the move ends.
  void MoveCamera(const glm::vec3& position, const glm::quat& rotation, bool isImmediately, float duration,
                  std::function<void()> onFinish);
  void Follow(engine::Transform* newTarget);
  void StopFollow() { target.Reset(); }
  engine::Transform* Target() const { return target.Get(); }
  bool IsMoving() const;

  void LateUpdate() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<CameraController>& t);

 private:
  glm::vec3 currentFollowOffset{0.0f};
  engine::Ref<engine::Transform> target;
  engine::Tween moveTween;
};

}  // namespace game
