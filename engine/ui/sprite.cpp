/*
 * Converts a sprite's pixel region and borders into texture coordinates and canvas units.
 */
#include "engine/ui/sprite.h"

#include "engine/render/texture.h"

namespace engine {

glm::vec2 Sprite::UvAt(glm::vec2 n) const {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return n;
  // The y fraction is flipped: 0, the region's bottom, lands on row rect.y + rect.height.
  return {(rect.x + n.x * rect.width) / static_cast<float>(texture->Width()),
          (rect.y + (1.0f - n.y) * rect.height) / static_cast<float>(texture->Height())};
}

glm::vec4 Sprite::BorderUnits() const { return border * (pixelsPerUnit > 0 ? 100.0f / pixelsPerUnit : 1.0f); }

}  // namespace engine
