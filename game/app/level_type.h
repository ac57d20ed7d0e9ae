#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class LevelType : int {
  Level1 = 0,
  Level2 = 1,
  Level3 = 2,
  Level4 = 3,
  Level5 = 4,
  Level6 = 5,
};

constexpr auto EnumEntries(LevelType) {
  using E = engine::EnumEntry<LevelType>;
  return std::array{E{"Level1", LevelType::Level1}, E{"Level2", LevelType::Level2}, E{"Level3", LevelType::Level3},
                    E{"Level4", LevelType::Level4}, E{"Level5", LevelType::Level5}, E{"Level6", LevelType::Level6}};
}

}  // namespace game
