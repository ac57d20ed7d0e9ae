#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class AlwaysExistingManagerType : int {
  None = 0,
  GuiManager = 1,
  TouchManager = 2,
  Statistics = 3,
  Game = 4,
  Scheduler = 5,
  LevelsManager = 6,
};

constexpr auto EnumEntries(AlwaysExistingManagerType) {
  using E = engine::EnumEntry<AlwaysExistingManagerType>;
  return std::array{E{"None", AlwaysExistingManagerType::None},
                    E{"GuiManager", AlwaysExistingManagerType::GuiManager},
                    E{"TouchManager", AlwaysExistingManagerType::TouchManager},
                    E{"Statistics", AlwaysExistingManagerType::Statistics},
                    E{"Game", AlwaysExistingManagerType::Game},
                    E{"Scheduler", AlwaysExistingManagerType::Scheduler},
                    E{"LevelsManager", AlwaysExistingManagerType::LevelsManager}};
}

}  // namespace game
