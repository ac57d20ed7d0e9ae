#pragma once

#include <glm/vec2.hpp>

#include "game/ui/animated_cell.h"

namespace game {

// Slides its element in from `offset` (canvas units from its rest place) and back out there.
class OffsetCell final : public AnimatedCell {
 public:
  glm::vec2 offset{0, 0};  // designer data

  static void Describe(engine::TypeBuilder<OffsetCell>& t);

 protected:
  // Unclamped: a curve beyond 1 overshoots the rest place.
  void ApplyValue(float factor) override;
};

}  // namespace game
