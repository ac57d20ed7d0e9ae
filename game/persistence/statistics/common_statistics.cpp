/*
 * Keeps no copy of the flag: each call goes to the preference store, and a change reaches disk at
 * a later Save.
 */
#include "game/persistence/statistics/common_statistics.h"

#include "game/persistence/custom_player_prefs.h"
#include "game/persistence/game_prefs.h"

namespace game {

bool CommonStatistics::IsFirstLaunch() const { return CustomPlayerPrefs::GetBool(GamePrefs::IsFirstLaunch, true); }

void CommonStatistics::SetIsFirstLaunch(bool value) {
  CustomPlayerPrefs::SetBool(GamePrefs::IsFirstLaunch, value, false);
}

}  // namespace game
