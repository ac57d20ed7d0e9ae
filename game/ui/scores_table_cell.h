#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "game/ui/player_scores_info.h"

namespace game {

// One row of the scores table: a player-team character on the left, an enemy on the right.
class ScoresTableCell final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<PlayerScoresInfo> teammateScoresInfo;
  engine::Ref<PlayerScoresInfo> enemyScoresInfo;

  // A half without a record is hidden.
  void Initialize(const PlayerScoresInfoDef* teammateInfoDef, const PlayerScoresInfoDef* enemyInfoDef);

  static void Describe(engine::TypeBuilder<ScoresTableCell>& t);
};

}  // namespace game
