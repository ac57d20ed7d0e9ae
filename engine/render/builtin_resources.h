#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

// Textures, meshes and materials the renderer falls back on, made once on first use.
class BuiltinResources {
 public:
  static const BuiltinResources& Get();

  std::shared_ptr<Texture> white;
  std::shared_ptr<Texture> ramp;               // the default toon ramp: shade, half-light, light
  std::shared_ptr<Texture> dot;                // a soft round particle
  std::shared_ptr<Mesh> quad;                  // 1 × 1 in the x-y plane, facing -z
  std::shared_ptr<Material> defaultMaterial;   // Toon, white
  std::shared_ptr<Material> spriteMaterial;    // Sprite
  std::shared_ptr<Material> particleMaterial;  // Particle

  const Texture& Fallback(DefaultTexture which) const;

 private:
  BuiltinResources();
};

}  // namespace engine
