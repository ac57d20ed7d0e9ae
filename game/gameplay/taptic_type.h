#pragma once

#include <cstdint>

namespace game {

// Game moments that may be felt as a vibration (values stored in designer data).
enum class TapticType : std::int32_t {
  None = 0,
  Jump = 1,
  ObstacleCollision = 2,
  AdditionalBallsAnnouncer = 3,
  AdditionalBallCollision = 4,
  LevelComplete = 5,
};

}  // namespace game
