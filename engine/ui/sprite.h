#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "engine/core/object.h"
#include "engine/ui/rect.h"

namespace engine {

class Texture;

// A region of a texture for UI images, with the borders that sliced images keep unscaled.
// `rect` is in texture pixels from the texture's top-left corner (as image editors show it).
// Designer files: ".sprite" JSON (see RegisterUiAssetLoaders).
class Sprite final : public Object {
 public:
  using Object::Object;

  std::shared_ptr<Texture> texture;  // none: plain white
  Rect rect;
  glm::vec4 border{0};  // left, bottom, right, top, in pixels
  float pixelsPerUnit = 100;

  // Texture coordinates of a point of the region, (0, 0) its bottom-left and (1, 1) its top-right;
  // v runs down the texture rows.
  glm::vec2 UvAt(glm::vec2 normalized) const;
  // Border in canvas units (100 canvas units per sprite unit).
  glm::vec4 BorderUnits() const;
};

}  // namespace engine
