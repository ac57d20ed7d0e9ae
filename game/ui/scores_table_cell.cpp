/*
 * Passes two optional records to the two halves of a row, each handled on its own.
 */
#include "game/ui/scores_table_cell.h"

namespace game {

namespace {
void Fill(PlayerScoresInfo* half, const PlayerScoresInfoDef* record) {
  if (!half) return;
  if (!record) {
    half->SetIsHidden(true);
    return;
  }
  // Shown before it is filled, because PlayerScoresInfo blanks its texts on being enabled and
  // could otherwise wipe them.
  half->SetIsHidden(false);
  half->Initialize(*record);
}
}  // namespace

void ScoresTableCell::Initialize(const PlayerScoresInfoDef* teammateInfoDef, const PlayerScoresInfoDef* enemyInfoDef) {
  Fill(teammateScoresInfo.Get(), teammateInfoDef);
  Fill(enemyScoresInfo.Get(), enemyInfoDef);
}

void ScoresTableCell::Describe(engine::TypeBuilder<ScoresTableCell>& t) {
  t.Field("teammateScoresInfo", &ScoresTableCell::teammateScoresInfo);
  t.Field("enemyScoresInfo", &ScoresTableCell::enemyScoresInfo);
}

}  // namespace game
