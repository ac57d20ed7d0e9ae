/*
 * Builds the shared fallback textures, quad and materials together in one constructor, and serves
 * them from a single instance that Get creates on its first call.
 */
#include "engine/render/builtin_resources.h"

#include "engine/render/mesh_builder.h"

namespace engine {

BuiltinResources::BuiltinResources() {
  white = Texture::Solid("White", Color::White());
  ramp = Texture::Ramp("DefaultRamp",
                       {Color(0.20f, 0.20f, 0.30f), Color(0.50f, 0.50f, 0.55f), Color(0.74f, 0.74f, 0.74f)});
  dot = Texture::SoftDot("ParticleDot");
  quad = MeshBuilder::Quad(glm::vec2(1));
  // The names passed to Find match those given in MakeBuiltinShaders; a rename has to be made in
  // both places.
  defaultMaterial = std::make_shared<Material>(Shader::Find("Toon"), "Default");
  spriteMaterial = std::make_shared<Material>(Shader::Find("Sprite"), "Sprite");
  particleMaterial = std::make_shared<Material>(Shader::Find("Particle"), "Particle");
}

const BuiltinResources& BuiltinResources::Get() {
  // The language guarantees one initialization even when threads race here.
  static const BuiltinResources instance;
  return instance;
}

const Texture& BuiltinResources::Fallback(DefaultTexture which) const {
  switch (which) {
    case DefaultTexture::Ramp:
      return *ramp;
    case DefaultTexture::Dot:
      return *dot;
    case DefaultTexture::White:
      break;
  }
  // White, and any value without a case, ends here.
  return *white;
}

}  // namespace engine
