/*
 * Shows the tutorial hint between the level's OnPlay and OnStartPlaying events, and hides the
 * whole screen on OnFinish. The events belong to the Level class, not to one level, so the screen
 * needs no level reference. It listens only while enabled.
 */
#include "game/ui/game_screen.h"

#include "engine/core/game_object.h"
#include "game/gameplay/level.h"

namespace game {

void GameScreen::OnEnable() {
  GuiBaseScreen::OnEnable();
  Level::OnPlay += engine::Delegate<void()>::Bind<&GameScreen::Level_OnPlay>(this);
  Level::OnStartPlaying += engine::Delegate<void()>::Bind<&GameScreen::Level_OnStartPlaying>(this);
  Level::OnFinish += engine::Delegate<void()>::Bind<&GameScreen::Level_OnFinish>(this);
}

void GameScreen::OnDisable() {
  // Each removal mirrors an addition in OnEnable; one left out would keep calling a disabled
  // screen, and enabling again would add it twice.
  Level::OnPlay -= engine::Delegate<void()>::Bind<&GameScreen::Level_OnPlay>(this);
  Level::OnStartPlaying -= engine::Delegate<void()>::Bind<&GameScreen::Level_OnStartPlaying>(this);
  Level::OnFinish -= engine::Delegate<void()>::Bind<&GameScreen::Level_OnFinish>(this);
  GuiBaseScreen::OnDisable();
}

void GameScreen::Level_OnPlay() {
  if (engine::GameObject* tutorial = tutorialRoot.Get()) tutorial->SetActive(true);
}

void GameScreen::Level_OnStartPlaying() {
  if (engine::GameObject* tutorial = tutorialRoot.Get()) tutorial->SetActive(false);
}

// Not immediate, so a visual controller can animate the screen out.
void GameScreen::Level_OnFinish() { Hide(false); }

void GameScreen::Describe(engine::TypeBuilder<GameScreen>& t) {
  t.Base<GuiBaseScreen>();
  t.Field("tutorialRoot", &GameScreen::tutorialRoot);
}

}  // namespace game
