#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/color.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

// A textured quad in the world: in its object's x-y plane (facing -z; turn the object to lay it on
// the ground), or facing the camera with `billboard`. Drawn with the "Sprite" shader unless a
// material is given; the sprite becomes that material's "_MainTex". Tinted by `color`.
class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() { castShadows_ = false; }
  static void Describe(TypeBuilder<SpriteRenderer>& t);

  const std::shared_ptr<Texture>& Sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Texture> sprite) { sprite_ = std::move(sprite); }
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  glm::vec2 Size() const { return size_; }
  void SetSize(glm::vec2 size) { size_ = size; }
  bool Billboard() const { return billboard_; }
  void SetBillboard(bool on) { billboard_ = on; }

  Bounds WorldBounds() const override;
  void Collect(DrawCollector& out) override;

 private:
  const Material& SpriteMaterial();

  std::shared_ptr<Texture> sprite_;
  Color color_ = Color::White();
  glm::vec2 size_{1, 1};
  bool billboard_ = false;

  // The material actually drawn: the base material with the sprite as its texture, remade when
  // either changes.
  std::shared_ptr<Material> drawMaterial_;
  std::shared_ptr<Material> drawnFrom_;  // held, so a new material at the old address is noticed
  std::uint64_t drawnFromVersion_ = 0;
  std::shared_ptr<Texture> drawnSprite_;
};

}  // namespace engine
