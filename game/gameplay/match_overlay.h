#pragma once

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

// Where the match floats names and announcers over the screen: the interface's in-game layer,
// which the level progression hands over when it starts (the match does not know the interface).
class MatchOverlay {
 public:
  static engine::Transform* Root();
  static void SetRoot(engine::Transform* root);
  // Overlay units per screen pixel (a scaled canvas has fewer units than pixels).
  static float UnitsPerPixel();
};

}  // namespace game
