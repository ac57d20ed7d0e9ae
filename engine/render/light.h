#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

// The scene's directional light: it shines along its object's +z. Also carries the ambient light
// and the planar shadows: every shadow-casting opaque renderer is flattened onto the ground plane
// (y = shadowPlaneHeight) along the light and drawn once, darkening what lies there.
class Light : public Component {
 public:
  static void Describe(TypeBuilder<Light>& t);

  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  Color AmbientColor() const { return ambientColor_; }
  void SetAmbientColor(Color c) { ambientColor_ = c; }
  bool Shadows() const { return shadows_; }
  void SetShadows(bool on) { shadows_ = on; }
  // Colour and opacity of the shadows.
  Color ShadowColor() const { return shadowColor_; }
  void SetShadowColor(Color c) { shadowColor_ = c; }
  float ShadowPlaneHeight() const { return shadowPlaneHeight_; }
  void SetShadowPlaneHeight(float y) { shadowPlaneHeight_ = y; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Color color_ = Color::White();
  float intensity_ = 1;
  Color ambientColor_{0.32f, 0.34f, 0.40f, 1};
  bool shadows_ = true;
  Color shadowColor_{0.05f, 0.05f, 0.12f, 0.35f};
  float shadowPlaneHeight_ = 0;
};

}  // namespace engine
