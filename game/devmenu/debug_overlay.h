#pragma once

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/devmenu/frame_timings.h"

namespace game {

class Level;

// What a developer wants to see while a match runs, drawn while the debug drawing is switched on:
// frame and physics times, the colliders and triggers, the navigation mesh with each AI character's
// path and what it is doing, the gold of every holder with the check that none was made or lost,
// and the scheduler's tasks.
class DebugOverlay final : public engine::Component {
 public:
  // Designer data: what is drawn.
  bool showColliders = true;
  bool showNavMesh = true;
  bool showPaths = true;
  float windowAlpha = 0.72f;  // of the windows' backgrounds

  const FrameTimings& Timings() const { return timings; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<DebugOverlay>& t);

 private:
  void CustomGUI_OnDebugGUI();
  void DrawWorld(const Level* level);
  void FrameWindow();
  void GoldWindow(const Level& level);
  void SchedulerWindow();

  FrameTimings timings;
  int collidersDrawn = 0;
};

}  // namespace game
