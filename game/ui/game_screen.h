#pragma once

#include "engine/core/ref.h"
#include "game/ui/gui_base_screen.h"

namespace game {

// During a match: the level's info (timers, team bars) and a hint while the countdown runs; it
// hides itself when the match ends.
class GameScreen final : public GuiBaseScreen {
 public:
  engine::Ref<engine::GameObject> tutorialRoot;  // designer data

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<GameScreen>& t);

 private:
  void Level_OnPlay();
  void Level_OnStartPlaying();
  void Level_OnFinish();
};

}  // namespace game
