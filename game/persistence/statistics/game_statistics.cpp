/*
 * Reads and writes both values through CustomPlayerPrefs on every call and keeps no copy; a
 * changed level waits for a later save.
 */
#include "game/persistence/statistics/game_statistics.h"

#include "game/persistence/custom_player_prefs.h"
#include "game/persistence/game_prefs.h"

namespace game {

int GameStatistics::CurrentLevel() const { return CustomPlayerPrefs::GetInt(GamePrefs::CurrentLevel, 0); }

void GameStatistics::SetCurrentLevel(int value) { CustomPlayerPrefs::SetInt(GamePrefs::CurrentLevel, value, false); }

std::string GameStatistics::PlayerNickname() const {
  return CustomPlayerPrefs::GetString(GamePrefs::PlayerNickname, DefaultNickname);
}

void GameStatistics::SetPlayerNickname(std::string_view value) {
  // A missing key reads as "", so without HasKey a first empty nickname would pass as unchanged
  // and never be stored.
  if (CustomPlayerPrefs::HasKey(GamePrefs::PlayerNickname) &&
      CustomPlayerPrefs::GetString(GamePrefs::PlayerNickname) == value)
    return;
  CustomPlayerPrefs::SetString(GamePrefs::PlayerNickname, value, true);
}

}  // namespace game
