#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"

namespace game {

// The main camera's rig: a default pose before a match, an eased move to a pose, and following a
// target at the offset it had when following began. Given a field, the follow also keeps the view on
// it: a portrait screen sees a stretch of ground about twice as long as it is wide, so a field not
// much longer than that would otherwise slide off the screen whenever the target nears an end.
class CameraController final : public engine::Component {
 public:
  glm::vec3 defaultCameraPosition{0.0f, 14.0f, -12.0f};
  glm::vec3 defaultCameraRotation{50.0f, 0.0f, 0.0f};
  engine::AnimationCurve cameraCurve;
  // Keeping the view on the field: how far past its sides and its near and far ends the view may
  // reach (walls and a strip beyond them frame the field), the share of the screen's height at the
  // top that the interface covers (the far end is kept below it), and the time the camera takes to
  // settle when an edge stops it.
  bool keepViewOnField = false;
  float fieldMarginSides = 0.5f;
  float fieldMarginNear = 0.5f;
  float fieldMarginFar = 1.5f;
  float screenTopInset = 0.0f;
  float fieldSettleTime = 0.2f;
  // The narrowest screen (width over height) the poses are made for, the tallest phone the level
  // checker sees the overview on: a narrower screen would cut the field's sides off, so there the
  // camera backs off along its view until it sees as far across. Wider screens see more as it is.
  float narrowestAspect = 9.0f / 19.5f;
  // While following: the field from wall to wall (with fieldMarginSides) on the target's row of
  // the screen, the camera backing off along its offset where the screen is too narrow for it.
  bool fieldWidthInView = true;

  void SetDefault();
  // With isImmediately the pose is taken at once and onFinish runs before returning; otherwise the
  // camera moves over `duration` seconds along cameraCurve and onFinish runs once, when the curve
  // first reaches 1 or else when the move ends.
  void MoveCamera(const glm::vec3& position, const glm::quat& rotation, bool isImmediately, float duration,
                  std::function<void()> onFinish);
  void Follow(engine::Transform* newTarget);
  void StopFollow() { target.Reset(); }
  // The ground rectangle (x and z) at `height` the follow keeps the view on, with keepViewOnField.
  void SetField(const glm::vec2& min, const glm::vec2& max, float height);
  void ClearField() { hasField = false; }
  // `position` moved the least so that the view from there, with `rotation`, stays on the field
  // (its near end first when the field is shorter than the view); `position` itself without a
  // field or a camera.
  glm::vec3 KeptOnField(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& target) const;
  engine::Transform* Target() const { return target.Get(); }
  // How much farther from `aim` the camera at `position` must be to see the field from side to side
  // (with its margins) on the aim's row of the screen; 1 when it does.
  float WidthBackOff(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& aim) const;
  // How far the camera backs off on this screen (1 on screens as wide as the poses' or wider).
  float BackOff() const;
  // `position` backed off by `factor` along the view of `rotation`, about the ground point it looks at.
  static glm::vec3 BackedOff(const glm::vec3& position, const glm::quat& rotation, float factor);
  bool IsMoving() const;

  void LateUpdate() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<CameraController>& t);

 private:
  glm::vec3 currentFollowOffset{0.0f};
  engine::Ref<engine::Transform> target;
  engine::Tween moveTween;
  bool hasField = false;
  glm::vec2 fieldMin{0.0f}, fieldMax{0.0f};
  float fieldHeight = 0;
  glm::vec3 fieldCorrection{0.0f};  // eased toward what keeps the view on the field
  // The pose last taken, as given, and the back-off it was taken with: a resized screen takes it
  // again with its own; a follow scales its offset the same way.
  glm::vec3 restPosition{0.0f};
  glm::quat restRotation{1, 0, 0, 0};
  bool hasRest = false;
  float appliedBackOff = 1;
};

}  // namespace game
