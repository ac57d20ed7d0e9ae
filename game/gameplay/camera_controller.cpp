#include "game/gameplay/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/anim/tween_runner.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"

namespace game {

void CameraController::Describe(engine::TypeBuilder<CameraController>& t) {
  t.Field("defaultCameraPosition", &CameraController::defaultCameraPosition);
  t.Field("defaultCameraRotation", &CameraController::defaultCameraRotation);
  t.Field("cameraCurve", &CameraController::cameraCurve);
  t.Field("keepViewOnField", &CameraController::keepViewOnField);
  t.Field("fieldMarginSides", &CameraController::fieldMarginSides);
  t.Field("fieldMarginNear", &CameraController::fieldMarginNear);
  t.Field("fieldMarginFar", &CameraController::fieldMarginFar);
  t.Field("screenTopInset", &CameraController::screenTopInset);
  t.Field("fieldSettleTime", &CameraController::fieldSettleTime);
  t.Field("stackHeight", &CameraController::stackHeight).Range(0, 20, 0.1);
  t.Field("narrowestAspect", &CameraController::narrowestAspect).Range(0, 10, 0.01);
  t.Field("fieldWidthInView", &CameraController::fieldWidthInView);
}

float CameraController::BackOff() const {
  const engine::Camera* camera = GetComponent<engine::Camera>();
  const float aspect = camera ? camera->Aspect() : 0.0f;
  if (!(aspect > 0) || !(narrowestAspect > 0) || aspect >= narrowestAspect) return 1.0f;
  return narrowestAspect / aspect;
}

glm::vec3 CameraController::BackedOff(const glm::vec3& position, const glm::quat& rotation, float factor) {
  if (factor == 1.0f) return position;
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  // About the ground point it looks at; a view that does not go down backs off along itself.
  const float along = forward.y < -1e-3f && position.y > 0 ? position.y / -forward.y : 10.0f;
  const glm::vec3 pivot = position + forward * along;
  return pivot + (position - pivot) * factor;
}

void CameraController::SetDefault() {
  engine::Transform* t = GetTransform();
  t->SetLocalPosition(defaultCameraPosition);
  t->SetRotation(engine::Transform::Euler(defaultCameraRotation));
  restPosition = t->Position();
  restRotation = t->Rotation();
  hasRest = true;
  appliedBackOff = BackOff();
  t->SetPosition(BackedOff(restPosition, restRotation, appliedBackOff));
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
  restPosition = position;
  restRotation = rotation;
  hasRest = true;
  appliedBackOff = BackOff();
  const glm::vec3 end = BackedOff(position, rotation, appliedBackOff);
  if (isImmediately) {
    t->SetPositionAndRotation(end, BlendRotation(r0, rotation, 1));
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
                         [self, p0, r0, end, rotation, done](float f) {
                           engine::Transform* camera = self.Get();
                           if (!camera) return;
                           camera->SetPositionAndRotation(p0 + (end - p0) * f, BlendRotation(r0, rotation, f));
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
  fieldCorrection = glm::vec3(0.0f);
  hasRest = false;
  target.Reset(newTarget);
}

void CameraController::SetField(const glm::vec2& min, const glm::vec2& max, float height) {
  fieldMin = glm::min(min, max);
  fieldMax = glm::max(min, max);
  fieldHeight = height;
  hasField = true;
}

namespace {
// Where the ray from `eye` along `direction` meets the plane y = height; false when it does not go down.
bool GroundHit(const glm::vec3& eye, const glm::vec3& direction, float height, glm::vec3* hit) {
  if (direction.y > -1e-4f || eye.y <= height) return false;
  *hit = eye + direction * ((height - eye.y) / direction.y);
  return true;
}

// The shift of `at` into [lo, hi]; toward `lo` when the range is empty.
float ShiftInto(float at, float lo, float hi) {
  if (lo > hi) return lo - at;
  return std::clamp(at, lo, hi) - at;
}
}  // namespace

glm::vec3 CameraController::KeptOnField(const glm::vec3& position, const glm::quat& rotation,
                                        const glm::vec3& aim) const {
  const engine::Camera* camera = GetComponent<engine::Camera>();
  if (!hasField || !camera) return position;
  const float tanHalf = std::tan(glm::radians(std::clamp(camera->FieldOfView(), 1.0f, 170.0f)) * 0.5f);
  const float aspect = camera->Aspect();
  const auto ray = [&](float x, float y) { return rotation * glm::vec3(x * tanHalf * aspect, y * tanHalf, 1.0f); };
  glm::vec3 shifted = position;

  // Along z: the bottom edge of the screen no nearer than the near end, the top (below the
  // interface, which sits under a notch) no farther than the far end; a top above the horizon sees
  // past any far end, and only the near end holds.
  const glm::vec4 safe = engine::Screen::SafeArea();
  const float notch = engine::Screen::Height() > 0
                          ? std::max(0.0f, 1.0f - (safe.y + safe.w) / static_cast<float>(engine::Screen::Height()))
                          : 0.0f;
  const float top = 1.0f - 2.0f * std::clamp(screenTopInset + notch, 0.0f, 0.9f);
  glm::vec3 nearHit, farHit, stackHit;
  if (GroundHit(position, ray(0, -1), fieldHeight, &nearHit)) {
    float lo = fieldMin.y - fieldMarginNear - (nearHit.z - position.z);
    float hi = std::numeric_limits<float>::max();
    if (GroundHit(position, ray(0, top), fieldHeight, &farHit))
      hi = fieldMax.y + fieldMarginFar - (farHit.z - position.z);
    // A tall screen sees more than the field's length: the field in the middle of what shows below
    // the interface, as much screen below its near end as above its far end, rather than against the
    // bottom edge with empty sky above. The gaps change monotonically with the camera's z.
    if (lo > hi) {
      const glm::quat inverse = glm::inverse(rotation);
      const auto rowOf = [&](float cameraZ, float groundZ) {
        const glm::vec3 local =
            inverse * (glm::vec3(aim.x, fieldHeight, groundZ) - glm::vec3(position.x, position.y, cameraZ));
        return local.z > 1e-4f ? local.y / (local.z * tanHalf) : 0.0f;
      };
      float below = hi, above = lo;  // camera z where the far end, then the near end, meets its edge
      for (int i = 0; i < 24; ++i) {
        const float z = (below + above) * 0.5f;
        const float nearGap = rowOf(z, fieldMin.y - fieldMarginNear) + 1.0f;
        const float farGap = top - rowOf(z, fieldMax.y + fieldMarginFar);
        (nearGap > farGap ? below : above) = z;
      }
      lo = hi = (below + above) * 0.5f;
    }
    // The target's stack goes first: its top below the interface, whatever the field's ends.
    if (stackHeight > 0 && GroundHit(position, ray(0, top), aim.y + stackHeight, &stackHit)) {
      const float clear = position.z + (aim.z - stackHit.z);
      lo = std::max(lo, clear);
      hi = std::max(hi, clear);
    }
    shifted.z += ShiftInto(position.z, lo, hi);
  }

  // Across: the screen's row through the aim point no wider than the field, centred when it is.
  const glm::vec3 local = glm::inverse(rotation) * (aim - position);
  const float row = local.z > 1e-4f ? std::clamp(local.y / (local.z * tanHalf), -1.0f, 1.0f) : 0.0f;
  glm::vec3 left, right;
  if (GroundHit(position, ray(-1, row), fieldHeight, &left) && GroundHit(position, ray(1, row), fieldHeight, &right)) {
    const float lo = fieldMin.x - fieldMarginSides - (std::min(left.x, right.x) - position.x);
    const float hi = fieldMax.x + fieldMarginSides - (std::max(left.x, right.x) - position.x);
    shifted.x += lo > hi ? (lo + hi) * 0.5f - position.x : ShiftInto(position.x, lo, hi);
  }
  return shifted;
}

float CameraController::WidthBackOff(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& aim) const {
  const engine::Camera* camera = GetComponent<engine::Camera>();
  if (!hasField || !camera) return 1.0f;
  const float tanHalf = std::tan(glm::radians(std::clamp(camera->FieldOfView(), 1.0f, 170.0f)) * 0.5f);
  const float aspect = camera->Aspect();
  const glm::vec3 local = glm::inverse(rotation) * (aim - position);
  const float row = local.z > 1e-4f ? std::clamp(local.y / (local.z * tanHalf), -1.0f, 1.0f) : 0.0f;
  glm::vec3 left, right;
  if (!GroundHit(position, rotation * glm::vec3(-tanHalf * aspect, row * tanHalf, 1.0f), fieldHeight, &left) ||
      !GroundHit(position, rotation * glm::vec3(tanHalf * aspect, row * tanHalf, 1.0f), fieldHeight, &right))
    return 1.0f;
  const float seen = std::abs(right.x - left.x);
  const float needed = fieldMax.x - fieldMin.x + 2.0f * fieldMarginSides;
  return seen > 1e-3f && seen < needed ? needed / seen : 1.0f;
}

void CameraController::LateUpdate() {
  engine::Transform* t = target.Get();
  const float backOff = BackOff();
  if (!t) {
    // The screen changed shape under a pose at rest: the pose again, backed off for it.
    if (hasRest && !IsMoving() && backOff != appliedBackOff) {
      appliedBackOff = backOff;
      GetTransform()->SetPosition(BackedOff(restPosition, restRotation, backOff));
    }
    return;
  }
  const glm::vec3 aim = t->RenderPosition();
  // The offset was taken on a screen that backed off by appliedBackOff; this one may differ.
  glm::vec3 position = aim + currentFollowOffset * (backOff / appliedBackOff);
  if (hasField && fieldWidthInView)
    position = aim + (position - aim) * WidthBackOff(position, GetTransform()->Rotation(), aim);
  if (keepViewOnField && hasField) {
    const glm::vec3 needed = KeptOnField(position, GetTransform()->Rotation(), aim) - position;
    const float dt = GetScene()->GetTime().DeltaTime();
    const float k = fieldSettleTime > 0 ? 1.0f - std::exp(-dt / fieldSettleTime) : 1.0f;
    fieldCorrection += (needed - fieldCorrection) * k;
    position += fieldCorrection;
  }
  GetTransform()->SetPosition(position);
}

void CameraController::OnDestroy() {
  if (moveTween.IsActive()) moveTween.Kill();
}

}  // namespace game
