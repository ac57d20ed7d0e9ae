#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/bounds.h"

namespace engine {

// The six planes of a view-projection matrix (GL clip space), for culling boxes.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // False only when the box lies wholly outside one plane.
  bool Intersects(const Bounds& b) const;

 private:
  glm::vec4 planes_[6];
};

}  // namespace engine
