/*
 * Turns a sprite into one instance of the shared quad mesh. Collect first brings the cached
 * material up to date through SpriteMaterial, then fills in the instance's matrix and colour. The
 * tint travels with the instance, so changing it does not remake the material.
 */
#include "engine/render/sprite_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/render/builtin_resources.h"
#include "engine/render/draw_collector.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.Base<Renderer>();
  t.Field("sprite", &SpriteRenderer::sprite_);
  t.Field("color", &SpriteRenderer::color_);
  t.Field("size", &SpriteRenderer::size_);
  t.Field("billboard", &SpriteRenderer::billboard_);
}

Bounds SpriteRenderer::WorldBounds() const {
  const Transform* t = GetTransform();
  const glm::vec3 s = t->LossyScale();
  // Half the diagonal serves as the extent on all three axes, so the box holds the quad however it
  // is turned: a 3 by 4 sprite at scale 1 gives 2.5.
  const float r = 0.5f * glm::length(glm::vec2(size_.x * s.x, size_.y * s.y));
  return Bounds::FromCenterExtents(t->RenderPosition(), glm::vec3(r));
}

const Material& SpriteRenderer::SpriteMaterial() {
  const Material& base = DrawMaterial(*BuiltinResources::Get().spriteMaterial);
  // The version catches edits to the same material, drawnFrom_ a swap to another one. Without a
  // sprite the clone keeps the base's own "_MainTex".
  if (!drawMaterial_ || drawnFrom_ != SharedMaterial() || drawnFromVersion_ != base.Version() ||
      drawnSprite_ != sprite_) {
    drawMaterial_ = base.Clone(base.Name());
    if (sprite_) drawMaterial_->SetTexture("_MainTex", sprite_);
    drawnFrom_ = SharedMaterial();
    drawnFromVersion_ = base.Version();
    drawnSprite_ = sprite_;
  }
  return *drawMaterial_;
}

void SpriteRenderer::Collect(DrawCollector& out) {
  const Material& m = SpriteMaterial();
  const Transform* t = GetTransform();
  const glm::mat4& world = t->RenderMatrix();
  const glm::vec3 position(world[3]);
  glm::mat4 model;
  if (billboard_) {
    const glm::vec3 s = t->LossyScale();
    // The view's rotation replaces the object's own; position and scale still come from the
    // object.
    model = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(out.View().rotation) *
            glm::scale(glm::mat4(1.0f), glm::vec3(size_.x * s.x, size_.y * s.y, 1.0f));
  } else {
    model = world * glm::scale(glm::mat4(1.0f), glm::vec3(size_, 1.0f));
  }
  InstanceData* d = out.Add(*BuiltinResources::Get().quad, m, 1, castShadows_, position, SortingOrder());
  d->model = model;
  d->color = m.MainColor().ToVec4() * color_.ToVec4();
}

}  // namespace engine
