/*
 * Fills the match result once while the screen is created, then waits for the next button. The
 * current level supplies both gold totals and the ranked scores; characters are turned into
 * nicknames before the table is built, so the four-argument FillScoresTable works from plain
 * values and needs no level. The button listener lives from OnEnable to OnDisable, and a click
 * hides the screen and restarts the level flow.
 */
#include "game/ui/complete_screen.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "game/gameplay/character.h"
#include "game/gameplay/level.h"
#include "game/ui/level_flow.h"

namespace game {

namespace {
const Level* CurrentLevel() {
  ILevelFlow* flow = ILevelFlow::Current();
  return flow ? flow->CurrentLevel() : nullptr;
}

// Keeps the order and the count of the scores: an entry without a character stays as an empty name
// with its bars, so later ranks don't move up.
CompleteScreen::TeamScores NamesOf(const ScoreList& scores) {
  CompleteScreen::TeamScores named;
  named.reserve(scores.size());
  for (const auto& [character, bars] : scores)
    named.emplace_back(character ? character->Nickname() : std::string(), bars);
  return named;
}
}  // namespace

void CompleteScreen::OnInitialize() {
  SetHeaderScores();
  FillScoresTable();
}

void CompleteScreen::SetHeaderScores() {
  const Level* level = CurrentLevel();
  // Without a level the ribbons keep what they already show, whereas the table below is cleared.
  if (!level) return;
  if (RibbonScore* score = playerScore.Get()) score->SetScore(level->PlayerTeamBaseGoldCount());
  if (RibbonScore* score = enemyScore.Get()) score->SetScore(level->EnemyTeamBaseGoldCount());
}

void CompleteScreen::FillScoresTable() {
  const Level* level = CurrentLevel();
  if (!level) {
    if (ScoresTable* table = scoresTable.Get()) table->Clear();
    return;
  }
  FillScoresTable(NamesOf(level->GetPlayerTeamScores()), NamesOf(level->GetEnemyTeamScores()),
                  level->PlayerTeamBaseGoldCount(), level->EnemyTeamBaseGoldCount());
}

void CompleteScreen::FillScoresTable(const TeamScores& playerTeam, const TeamScores& enemyTeam, int playerGold,
                                     int enemyGold) {
  ScoresTable* table = scoresTable.Get();
  if (!table) return;
  table->Clear();
  // The longer team sets the row count. With 3 players against 2 enemies there are 3 rows, and the
  // last passes null for its right half.
  const std::size_t rows = std::max(playerTeam.size(), enemyTeam.size());
  for (std::size_t i = 0; i < rows; ++i) {
    PlayerScoresInfoDef left, right;
    const bool hasLeft = i < playerTeam.size(), hasRight = i < enemyTeam.size();
    // The comparison is strict: 120 against 90 crowns every player entry, while 90 against 90
    // crowns nobody.
    if (hasLeft) left = {playerTeam[i].first, playerTeam[i].second, playerGold > enemyGold};
    if (hasRight) right = {enemyTeam[i].first, enemyTeam[i].second, enemyGold > playerGold};
    table->AddCell(hasLeft ? &left : nullptr, hasRight ? &right : nullptr);
  }
}

void CompleteScreen::NextButton_OnClick() {
  // Hide moves the state on from Showed, so a second click during the hide animation can't restart
  // the flow twice.
  if (ItemState() != ShowingState::Showed) return;
  Hide(false);
  if (ILevelFlow* flow = ILevelFlow::Current()) flow->Restart();
}

void CompleteScreen::OnEnable() {
  GuiBaseScreen::OnEnable();
  if (engine::Button* button = nextButton.Get())
    button->OnClick += engine::Delegate<void()>::Bind<&CompleteScreen::NextButton_OnClick>(this);
}

void CompleteScreen::OnDisable() {
  // Must name the same method and object as the binding in OnEnable, or the listener would stay on
  // the button.
  if (engine::Button* button = nextButton.Get())
    button->OnClick -= engine::Delegate<void()>::Bind<&CompleteScreen::NextButton_OnClick>(this);
  GuiBaseScreen::OnDisable();
}

void CompleteScreen::Describe(engine::TypeBuilder<CompleteScreen>& t) {
  t.Base<GuiBaseScreen>();
  t.Field("scoresTable", &CompleteScreen::scoresTable);
  t.Field("playerScore", &CompleteScreen::playerScore);
  t.Field("enemyScore", &CompleteScreen::enemyScore);
  t.Field("nextButton", &CompleteScreen::nextButton);
}

}  // namespace game
