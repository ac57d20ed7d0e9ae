#pragma once

#include <optional>
#include <string>

#include "game/app/level_type.h"

namespace game {

// How this run plays its matches, from the command line: the autopilot steers the player's
// character, and a chosen level comes first. Read by the levels manager.
struct MatchOptions {
  bool autoplay = false;
  std::optional<LevelType> firstLevel;
  // Play the cycle without waiting for the screens' buttons (tools that run matches unattended).
  bool selfRunning = false;
  // The autopilot's skill: the name of its asset in "Autopilot" ("expert").
  std::string autopilotSkill = "standard";
  // The computer characters' grade by name ("hard"), whatever the player has played; empty: the
  // grade the difficulty curve gives after the levels played (levelsPlayed, or the player's own
  // count when that is negative).
  std::string difficulty;
  int levelsPlayed = -1;

  static MatchOptions& Current();
};

}  // namespace game
