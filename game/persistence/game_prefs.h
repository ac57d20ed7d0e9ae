/*
 * Names the entries in the preference store; renaming a key's text leaves the value saved under
 * the old text unread.
 */
#pragma once

namespace game {

// The preference keys of the game.
struct GamePrefs {
  static constexpr const char* ApplicationVersion = "application_version";
  static constexpr const char* LastBackgroundStateChangeTime = "last_background_state_change_time";
  static constexpr const char* IsFirstLaunch = "is_first_launch";
  static constexpr const char* CurrentLevel = "current_level";
  static constexpr const char* PlayerNickname = "player_nickname";
};

}  // namespace game
