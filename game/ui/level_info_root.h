#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "game/ui/team_progress_bar.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace game {

// The match's numbers on the in-game screen: the match timer, the start countdown with its ring,
// the final countdown, and each team's gold. It follows the level's events and keeps no game state.
// Texts change only when what they show changes, so a running match builds no strings per frame.
class LevelInfoRoot final : public engine::Component {
 public:
  // The final countdown appears once less than timeToShowFinishTimer plus this remains, so its
  // first number stays up for about a second.
  static constexpr float FinishTimeEpsilon = 0.9f;

  // Designer data.
  engine::Ref<TeamProgressBar> playerProgressBar;
  engine::Ref<TeamProgressBar> enemyProgressBar;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::GameObject> startTimer;
  engine::Ref<engine::UiImage> startTimerImage;
  engine::Ref<engine::Text> startTimerText;
  engine::Ref<engine::GameObject> finishTimer;
  engine::Ref<engine::Text> finishTimerText;
  float timeToShowFinishTimer = 5;  // s

  // "mm:ss" of `seconds`, rounded to the millisecond; hours dropped, negative times as their size.
  static std::string MatchTimerText(float seconds);

  bool IsFinishTimerActive() const { return isFinishTimerActive; }
  void ClearInfo();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<LevelInfoRoot>& t);

 private:
  void Level_OnStartRemainingTimeChange(float seconds);
  void Level_OnGameRemainingTimeChange(float seconds);
  void Level_OnStartPlaying();
  void TeamBase_OnGoldCountChanged();
  void ShowTimer(float seconds);
  static void ShowNumber(engine::Text* text, long long value, long long& shown);

  bool isFinishTimerActive = false;
  long long shownTimerSeconds = -1;
  long long shownStartNumber = 0;
  long long shownFinishNumber = 0;
};

}  // namespace game
