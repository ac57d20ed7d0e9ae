/*
 * Converts between world, eye, viewport and screen space for a perspective camera, and registers
 * the camera with its scene's renderer while it is enabled. World points go through ViewMatrix,
 * then ProjectionMatrix, to the viewport and from there to pixels. ScreenToWorldPoint goes back by
 * trigonometry instead of a matrix inverse, so its field of view clamp, aspect and render pose
 * must match those of the matrices.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/render/scene_renderer.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView_).Range(1, 179, 0.1);
  t.Field("nearClipPlane", &Camera::nearClipPlane_).Range(1e-4, 1e6, 0.01);
  t.Field("farClipPlane", &Camera::farClipPlane_).Range(1e-3, 1e7, 1);
  t.Field("backgroundColor", &Camera::backgroundColor_);
  t.Field("clearFlags", &Camera::clearFlags_);
  t.Field("depth", &Camera::depth_);
}

Camera* Camera::Main() {
  Scene* s = Scene::Active();
  SceneRenderer* r = s ? SceneRenderer::Find(*s) : nullptr;
  return r ? r->MainCamera() : nullptr;
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }
float Camera::Aspect() const { return Screen::Aspect(); }

// The rightmost factor applies first: move to the camera, undo its rotation, then flip z, so a
// point 5 units ahead ends at eye z -5.
glm::mat4 Camera::ViewMatrix() const {
  const Transform* t = GetTransform();
  // Where the camera is drawn from, should it ride a moving body.
  const glm::mat4 worldToLocal =
      glm::mat4_cast(glm::inverse(t->RenderRotation())) * glm::translate(glm::mat4(1.0f), -t->RenderPosition());
  // Our +z forward becomes GL's -z forward.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * worldToLocal;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // The setters store any number, so limits are applied here: near 0.3 with far 0.1 gives far
  // 0.3003, which keeps the depth range from collapsing to zero.
  const float n = std::max(nearClipPlane_, 1e-4f);
  const float f = std::max(farClipPlane_, n * 1.001f);
  const float fov = std::clamp(fieldOfView_, 0.1f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.0f, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * eye;
  // The divisor keeps its sign, and a point level with the camera, where w is 0, divides by 1e-12
  // instead.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const float ndcX = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
  const float ndcY = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
  // At depth 10 and 60 degrees, the top edge has ndcY 1 and lands 10 * tan(30), about 5.77 units,
  // up.
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView_, 0.1f, 179.0f)) * 0.5f);
  const glm::vec3 local(ndcX * screen.z * tanHalf * Aspect(), ndcY * screen.z * tanHalf, screen.z);
  const Transform* t = GetTransform();
  return t->RenderPosition() + t->RenderRotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec3 origin = GetTransform()->RenderPosition();
  // Any depth above 0 gives the same direction; 1 keeps this point apart from the origin, which
  // normalize needs.
  const glm::vec3 through = ScreenToWorldPoint(glm::vec3(screen, 1.0f));
  return {origin, glm::normalize(through - origin)};
}

void Camera::OnEnable() {
  if (Scene* s = GetScene()) SceneRenderer::Of(*s).AddCamera(this);
}

void Camera::OnDisable() {
  if (Scene* s = GetScene())
    if (SceneRenderer* r = SceneRenderer::Find(*s)) r->RemoveCamera(this);
}

}  // namespace engine
