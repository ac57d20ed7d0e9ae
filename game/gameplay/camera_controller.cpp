#include "game/gameplay/camera_controller.h"

#include <memory>

#include "engine/anim/tween_runner.h"
#include "engine/core/scene.h"

namespace game {

void CameraController::Describe(engine::TypeBuilder<CameraController>& t) {
  t.Field("defaultCameraPosition", &CameraController::defaultCameraPosition);
  t.Field("defaultCameraRotation", &CameraController::defaultCameraRotation);
  t.Field("cameraCurve", &CameraController::cameraCurve);
}

void CameraController::SetDefault() {
  engine::Transform* t = GetTransform();
  t->SetLocalPosition(defaultCameraPosition);
  t->SetRotation(engine::Transform::Euler(defaultCameraRotation));
}

namespace {
glm::quat BlendRotation(const glm::quat& from, const glm::quat& to, float f) {
  // The short way round, normalised; f is not clamped, so a curve may overshoot.
  const glm::quat end = glm::dot(from, to) < 0 ? -to : to;
  return glm::normalize(from * (1 - f) + end * f);
}
}  // namespace

void CameraController::MoveCamera(const glm::vec3& position, const glm::quat& rotation, bool isImmediately,
                                  float duration, std::function<void()> onFinish) {
  engine::Transform* t = GetTransform();
  const glm::vec3 p0 = t->Position();
  const glm::quat r0 = t->Rotation();
  if (moveTween.IsActive()) moveTween.Kill();
  if (isImmediately) {
    t->SetPositionAndRotation(position, BlendRotation(r0, rotation, 1));
    if (onFinish) onFinish();
    return;
  }
  auto finished = std::make_shared<bool>(false);
  auto done = [finished, onFinish] {
    if (*finished) return;
    *finished = true;
    if (onFinish) onFinish();
  };
  engine::Ref<engine::Transform> self(t);
  moveTween = engine::TweenRunner::Of(*GetScene())
                  .Float(0, 1, duration,
                         [self, p0, r0, position, rotation, done](float f) {
                           engine::Transform* camera = self.Get();
                           if (!camera) return;
                           camera->SetPositionAndRotation(p0 + (position - p0) * f, BlendRotation(r0, rotation, f));
                           if (f >= 1) done();
                         })
                  .SetTarget(GetGameObject());
  if (!cameraCurve.Empty()) moveTween.SetEase(cameraCurve);
  moveTween.OnComplete(done);
}

bool CameraController::IsMoving() const { return moveTween.IsActive(); }

void CameraController::Follow(engine::Transform* newTarget) {
  if (!newTarget) return;
  // Where the target is drawn, so the camera moves with it on every frame, between physics steps too.
  currentFollowOffset = GetTransform()->Position() - newTarget->RenderPosition();
  target.Reset(newTarget);
}

void CameraController::LateUpdate() {
  if (engine::Transform* t = target.Get()) GetTransform()->SetPosition(t->RenderPosition() + currentFollowOffset);
}

void CameraController::OnDestroy() {
  if (moveTween.IsActive()) moveTween.Kill();
}

}  // namespace game
