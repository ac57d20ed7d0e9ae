/*
 * Keeps a renderer's material shared until GetMaterial clones it, and registers the renderer with
 * its scene's SceneRenderer between OnEnable and OnDisable.
 */
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/builtin_resources.h"
#include "engine/render/scene_renderer.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void Renderer::Describe(TypeBuilder<Renderer>& t) {
  t.Field("material", &Renderer::material_);
  t.Field("castShadows", &Renderer::castShadows_);
  t.Field("sortingOrder", &Renderer::sortingOrder_);
}

Material* Renderer::GetMaterial() {
  if (!ownsMaterial_) {
    // With no material set, the built-in default is cloned, so edits do not reach the shared
    // default.
    const Material& source = material_ ? *material_ : *BuiltinResources::Get().defaultMaterial;
    material_ = source.Clone(source.Name() + " (Instance)");
    ownsMaterial_ = true;
  }
  return material_.get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownsMaterial_ = false;
}

void Renderer::OnEnable() {
  if (Scene* s = GetScene()) SceneRenderer::Of(*s).Add(this);
}

void Renderer::OnDisable() {
  // Find is used because Of would create a SceneRenderer just to remove from it.
  if (Scene* s = GetScene())
    if (SceneRenderer* r = SceneRenderer::Find(*s)) r->Remove(this);
}

}  // namespace engine
