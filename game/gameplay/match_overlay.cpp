/*
 * Keeps one class-wide reference to the overlay's root transform and derives the size of a screen
 * pixel in overlay units from the canvas on that root.
 */
#include "game/gameplay/match_overlay.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "game/util/class_state.h"

namespace game {

namespace {
ClassValue<engine::Ref<engine::Transform>> overlayRoot;
}  // namespace

engine::Transform* MatchOverlay::Root() { return overlayRoot.Get().Get(); }

void MatchOverlay::SetRoot(engine::Transform* root) { overlayRoot.Get().Reset(root); }

float MatchOverlay::UnitsPerPixel() {
  engine::Transform* root = Root();
  const engine::Canvas* canvas = root ? root->GetComponent<engine::Canvas>() : nullptr;
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // A scale of 2 gives 0.5; a missing root or canvas, or a scale not above 0, gives 1.
  return scale > 0 ? 1.0f / scale : 1.0f;
}

}  // namespace game
