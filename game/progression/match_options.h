#pragma once

#include <optional>

#include "game/app/level_type.h"

namespace game {

// How this run plays its matches, from the command line: the autopilot steers the player's
// character, and a chosen level comes first. Read by the levels manager.
struct MatchOptions {
  bool autoplay = false;
  std::optional<LevelType> firstLevel;
  // Play the cycle without waiting for the screens' buttons (tools that run matches unattended).
  bool selfRunning = false;

  static MatchOptions& Current();
};

}  // namespace game
