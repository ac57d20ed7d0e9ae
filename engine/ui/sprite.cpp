#include "engine/ui/sprite.h"

namespace engine {

glm::vec2 Sprite::UvAt(glm::vec2 n) const {
  if (textureSize.x <= 0 || textureSize.y <= 0) return n;
  return {(rect.x + n.x * rect.width) / static_cast<float>(textureSize.x),
          (rect.y + (1.0f - n.y) * rect.height) / static_cast<float>(textureSize.y)};
}

glm::vec4 Sprite::BorderUnits() const { return border * (pixelsPerUnit > 0 ? 100.0f / pixelsPerUnit : 1.0f); }

}  // namespace engine
