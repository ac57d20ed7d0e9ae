#pragma once

#include <glm/vec3.hpp>

#include "game/ui/animated_cell.h"

namespace game {

// Grows its element from `minScale` (hidden) to `endScale` (shown), about the element's pivot.
class ScaleCell final : public AnimatedCell {
 public:
  glm::vec3 minScale{0, 0, 0};  // designer data
  glm::vec3 endScale{1, 1, 1};  // designer data

  static void Describe(engine::TypeBuilder<ScaleCell>& t);

 protected:
  // Unclamped, so a curve with overshoot gives a pop.
  void ApplyValue(float factor) override;
};

}  // namespace game
