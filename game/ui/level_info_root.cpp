/*
 * Turns level and gold events into texts, ring fill and bar progress. OnEnable subscribes four
 * handlers and then calls ClearInfo, which puts the widgets and the remembered values back to
 * their starting state; OnDisable unsubscribes. Time events pass through ShowTimer or ShowNumber,
 * which compare against the value last written before building a string. A widget reference that
 * is not set is skipped, so a partly filled layout still works.
 */
#include "game/ui/level_info_root.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/gameplay/team_base.h"
#include "game/ui/level_flow.h"

namespace game {

namespace {
// Rounds to the millisecond first and then drops the fraction, so float noise just below a whole
// second does not cost a second: 59.9996 gives 60000 ms and 60, while 59.9994 gives 59999 ms and
// 59. The sign is lost: -2.5 gives 2.
long long WholeSecondsOf(float seconds) {
  const double ms = std::round(std::abs(static_cast<double>(seconds)) * 1000.0);
  return static_cast<long long>(ms / 1000.0);
}

// Expects a total that is not negative, as WholeSecondsOf returns; the result is then five
// characters and fits the buffer. 3725 gives "02:05", since 62 minutes wrap to 2.
std::string TimerTextOfWholeSeconds(long long total) {
  char buffer[8];
  const int n = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", (total / 60) % 60, total % 60);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}
}  // namespace

std::string LevelInfoRoot::MatchTimerText(float seconds) { return TimerTextOfWholeSeconds(WholeSecondsOf(seconds)); }

void LevelInfoRoot::OnEnable() {
  Level::OnGameRemainingTimeChange +=
      engine::Delegate<void(float)>::Bind<&LevelInfoRoot::Level_OnGameRemainingTimeChange>(this);
  Level::OnStartRemainingTimeChange +=
      engine::Delegate<void(float)>::Bind<&LevelInfoRoot::Level_OnStartRemainingTimeChange>(this);
  Level::OnStartPlaying += engine::Delegate<void()>::Bind<&LevelInfoRoot::Level_OnStartPlaying>(this);
  TeamBase::OnGoldCountChanged += engine::Delegate<void()>::Bind<&LevelInfoRoot::TeamBase_OnGoldCountChanged>(this);
  ClearInfo();
}

// Each binding has to name the same method and object as in OnEnable, so a handler added there
// needs its removal here.
void LevelInfoRoot::OnDisable() {
  Level::OnGameRemainingTimeChange -=
      engine::Delegate<void(float)>::Bind<&LevelInfoRoot::Level_OnGameRemainingTimeChange>(this);
  Level::OnStartRemainingTimeChange -=
      engine::Delegate<void(float)>::Bind<&LevelInfoRoot::Level_OnStartRemainingTimeChange>(this);
  Level::OnStartPlaying -= engine::Delegate<void()>::Bind<&LevelInfoRoot::Level_OnStartPlaying>(this);
  TeamBase::OnGoldCountChanged -= engine::Delegate<void()>::Bind<&LevelInfoRoot::TeamBase_OnGoldCountChanged>(this);
}

// The remembered values are reset before the matching text is written; otherwise an unchanged
// number would be taken as already on screen and skipped. Without a GameConfig both durations
// count as 0.
void LevelInfoRoot::ClearInfo() {
  const GameConfig* config = GameConfig::Instance();
  const float matchDuration = config ? config->MatchDurationInSeconds() : 0;
  const float startDuration = config ? config->MatchStartTimerDuration() : 0;
  // WholeSecondsOf never returns a negative number, so -1 forces the next ShowTimer to write.
  shownTimerSeconds = -1;
  ShowTimer(matchDuration);
  if (TeamProgressBar* bar = playerProgressBar.Get()) bar->ClearProgress();
  if (TeamProgressBar* bar = enemyProgressBar.Get()) bar->ClearProgress();
  if (engine::GameObject* timer = startTimer.Get()) timer->SetActive(true);
  if (engine::UiImage* image = startTimerImage.Get()) image->SetFillAmount(1);
  // The smallest long long stands for "nothing shown yet", because 0 and negative numbers are
  // values ShowNumber can be asked to show.
  shownStartNumber = std::numeric_limits<long long>::min();
  ShowNumber(startTimerText.Get(), static_cast<long long>(std::trunc(startDuration)), shownStartNumber);
  shownFinishNumber = std::numeric_limits<long long>::min();
  ShowNumber(finishTimerText.Get(), static_cast<long long>(std::trunc(timeToShowFinishTimer)), shownFinishNumber);
  if (engine::GameObject* timer = finishTimer.Get()) timer->SetActive(false);
  isFinishTimerActive = false;
}

void LevelInfoRoot::Level_OnStartRemainingTimeChange(float seconds) {
  const GameConfig* config = GameConfig::Instance();
  const float duration = config ? config->MatchStartTimerDuration() : 0;
  // The ring fills as time runs out: with a duration of 3 and 2.25 s left it stands at 0.25 and
  // the number reads 2. A duration of 0 leaves it full and avoids the division.
  if (engine::UiImage* image = startTimerImage.Get()) image->SetFillAmount(duration > 0 ? 1 - seconds / duration : 1);
  ShowNumber(startTimerText.Get(), static_cast<long long>(std::floor(seconds)), shownStartNumber);
}

void LevelInfoRoot::Level_OnStartPlaying() {
  if (engine::GameObject* timer = startTimer.Get()) timer->SetActive(false);
}

void LevelInfoRoot::Level_OnGameRemainingTimeChange(float seconds) {
  ShowTimer(seconds);
  // Once on, the final countdown stays on until ClearInfo, even if the remaining time grows again.
  if (!isFinishTimerActive) {
    // With the default of 5 the limit is 5.9 s: at 5.89 the countdown appears and truncation shows
    // 5, which lasts until less than 5 s remain.
    if (!(seconds < timeToShowFinishTimer + FinishTimeEpsilon)) return;
    if (engine::GameObject* timer = finishTimer.Get()) timer->SetActive(true);
    isFinishTimerActive = true;
  }
  ShowNumber(finishTimerText.Get(), static_cast<long long>(std::trunc(seconds)), shownFinishNumber);
}

// The event carries no team or amount, so both bars are read again from the current level, against
// the same gold total. With no flow or no level the bars keep what they show.
void LevelInfoRoot::TeamBase_OnGoldCountChanged() {
  ILevelFlow* flow = ILevelFlow::Current();
  const Level* level = flow ? flow->CurrentLevel() : nullptr;
  if (!level) return;
  if (TeamProgressBar* bar = playerProgressBar.Get())
    bar->SetProgress(level->PlayerTeamBaseGoldCount(), level->AllGoldCount());
  if (TeamProgressBar* bar = enemyProgressBar.Get())
    bar->SetProgress(level->EnemyTeamBaseGoldCount(), level->AllGoldCount());
}

void LevelInfoRoot::ShowTimer(float seconds) {
  const long long whole = WholeSecondsOf(seconds);
  if (whole == shownTimerSeconds) return;
  shownTimerSeconds = whole;
  if (engine::Text* text = timerText.Get()) text->SetText(TimerTextOfWholeSeconds(whole));
}

// Short texts fit inside the string itself, so a change allocates nothing.
void LevelInfoRoot::ShowNumber(engine::Text* text, long long value, long long& shown) {
  // A missing text leaves `shown` untouched, so the number is still written once a text is there.
  // `shown` is the caller's own field, one for each countdown.
  if (!text || value == shown) return;
  shown = value;
  char buffer[24];
  const int n = std::snprintf(buffer, sizeof buffer, "%lld", value);
  text->SetText(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
}

// The remembered values stay out of the described fields, as ClearInfo sets them again on
// enabling.
void LevelInfoRoot::Describe(engine::TypeBuilder<LevelInfoRoot>& t) {
  t.Field("playerProgressBar", &LevelInfoRoot::playerProgressBar);
  t.Field("enemyProgressBar", &LevelInfoRoot::enemyProgressBar);
  t.Field("timerText", &LevelInfoRoot::timerText);
  t.Field("startTimer", &LevelInfoRoot::startTimer);
  t.Field("startTimerImage", &LevelInfoRoot::startTimerImage);
  t.Field("startTimerText", &LevelInfoRoot::startTimerText);
  t.Field("finishTimer", &LevelInfoRoot::finishTimer);
  t.Field("finishTimerText", &LevelInfoRoot::finishTimerText);
  t.Field("timeToShowFinishTimer", &LevelInfoRoot::timeToShowFinishTimer);
}

}  // namespace game
