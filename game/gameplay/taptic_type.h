#pragma once

#include <array>
#include <cstdint>

#include "engine/core/enum_names.h"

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

constexpr auto EnumEntries(TapticType) {
  using E = engine::EnumEntry<TapticType>;
  return std::array{E{"None", TapticType::None},
                    E{"Jump", TapticType::Jump},
                    E{"ObstacleCollision", TapticType::ObstacleCollision},
                    E{"AdditionalBallsAnnouncer", TapticType::AdditionalBallsAnnouncer},
                    E{"AdditionalBallCollision", TapticType::AdditionalBallCollision},
                    E{"LevelComplete", TapticType::LevelComplete}};
}

}  // namespace game
