#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's +z with +y up. Screen points are in pixels of the
// screen (Screen::Size()), origin bottom-left; their z is the distance in front of the camera along
// its view direction, in world units (negative behind it).
class Camera : public Component {
 public:
  static void Describe(TypeBuilder<Camera>& t);

  // The active scene's main camera: the first enabled one tagged "MainCamera", else the first
  // enabled one; nullptr when there is none.
  static Camera* Main();

  float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float d) { nearClipPlane_ = d; }
  float FarClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float d) { farClipPlane_ = d; }
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  // Cameras draw in increasing depth order.
  float Depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }

  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  // World to the camera's right-handed GL eye space (looking down -z).
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
  glm::mat4 ProjectionMatrix(float aspect) const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // `screen.z` is the distance in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // 0..1 across the screen, z as for screen points.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // From the camera through a screen point, for picking.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 500;
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  float depth_ = 0;
};

}  // namespace engine
