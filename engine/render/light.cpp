/*
 * Describes the light's serialized fields, and registers the light with its scene's renderer on
 * enable and removes it on disable.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/scene_renderer.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color_);
  t.Field("intensity", &Light::intensity_).Range(0, 100, 0.05);
  t.Field("ambientColor", &Light::ambientColor_);
  t.Field("shadows", &Light::shadows_);
  t.Field("shadowColor", &Light::shadowColor_);
  t.Field("shadowPlaneHeight", &Light::shadowPlaneHeight_);
}

void Light::OnEnable() {
  if (Scene* s = GetScene()) SceneRenderer::Of(*s).AddLight(this);
}

// Find's result may be null, so disabling a light in a scene with no renderer does nothing.
void Light::OnDisable() {
  if (Scene* s = GetScene())
    if (SceneRenderer* r = SceneRenderer::Find(*s)) r->RemoveLight(this);
}

}  // namespace engine
