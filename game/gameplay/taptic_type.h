#pragma once

#include <cstdint>

namespace game {

// Game moments that may be felt as a vibration (values stored in designer data). The match plays,
// for the player's own character: AdditionalBallCollision when it steals, ObstacleCollision when it
// is robbed or its stack scatters, AdditionalBallsAnnouncer when it stores, LevelComplete on a win.
enum class TapticType : std::int32_t {
  None = 0,
  Jump = 1,
  ObstacleCollision = 2,
  AdditionalBallsAnnouncer = 3,
  AdditionalBallCollision = 4,
  LevelComplete = 5,
};

}  // namespace game
