#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "game/ui/gui_base_screen.h"
#include "game/ui/ribbon_score.h"
#include "game/ui/scores_table.h"

namespace engine {
class Button;
}

namespace game {

// The result of a match (the Complete, Victory and Defeat screens): both teams' totals, every
// character ranked in its team's column with crowns for the winners, and the way to the next level.
class CompleteScreen final : public GuiBaseScreen {
 public:
  // Designer data.
  engine::Ref<ScoresTable> scoresTable;
  engine::Ref<RibbonScore> playerScore;
  engine::Ref<RibbonScore> enemyScore;
  engine::Ref<engine::Button> nextButton;

  // One team's (nickname, bars) entries, best first.
  using TeamScores = std::vector<std::pair<std::string, int>>;

  // Hides, then goes back to the start screen with the next level.
  void NextButton_OnClick();

  // Row i pairs the i-th of each team; every half-row of the team with more gold wears a crown.
  void FillScoresTable(const TeamScores& playerTeam, const TeamScores& enemyTeam, int playerGold, int enemyGold);

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<CompleteScreen>& t);

 protected:
  void OnInitialize() override;

 private:
  void SetHeaderScores();
  void FillScoresTable();
};

}  // namespace game
