/*
 * Holds the ids and thresholds that GameServices reads through Instance() when a match is
 * reported. An id left empty switches its achievement or score off, since GameServices skips empty
 * ids.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/serialize/type_builder.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// The game's achievements and leaderboard at the games service ("Resources/GameServicesSettings.asset"):
// their ids, and what earns them.
class GameServicesSettings final : public ScriptableSingleton<GameServicesSettings> {
 public:
  std::string firstVictoryAchievement;
  std::string fullStackAchievement;
  std::string firstStealAchievement;
  std::string levelsPlayedAchievement;
  std::string mostBarsStoredLeaderboard;
  // The comparison is inclusive: with 20, a largest stack of 20 earns the achievement and 19 does
  // not.
  std::int32_t fullStackBars = 20;      // carried at once
  std::int32_t levelsPlayedCount = 10;  // matches finished

  // The text names are separate from the members, so renaming a member does not by itself change
  // the name it is described under.
  static void Describe(engine::TypeBuilder<GameServicesSettings>& t) {
    t.Field("firstVictoryAchievement", &GameServicesSettings::firstVictoryAchievement);
    t.Field("fullStackAchievement", &GameServicesSettings::fullStackAchievement);
    t.Field("firstStealAchievement", &GameServicesSettings::firstStealAchievement);
    t.Field("levelsPlayedAchievement", &GameServicesSettings::levelsPlayedAchievement);
    t.Field("mostBarsStoredLeaderboard", &GameServicesSettings::mostBarsStoredLeaderboard);
    t.Field("fullStackBars", &GameServicesSettings::fullStackBars);
    t.Field("levelsPlayedCount", &GameServicesSettings::levelsPlayedCount);
  }
};

}  // namespace game
