#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class GuiScreenType : int {
  None = 0,
  Start = 1,
  Game = 2,
  Complete = 3,
  Victory = 4,
  Defeat = 5,
};

constexpr auto EnumEntries(GuiScreenType) {
  using E = engine::EnumEntry<GuiScreenType>;
  return std::array{E{"None", GuiScreenType::None},       E{"Start", GuiScreenType::Start},
                    E{"Game", GuiScreenType::Game},       E{"Complete", GuiScreenType::Complete},
                    E{"Victory", GuiScreenType::Victory}, E{"Defeat", GuiScreenType::Defeat}};
}

}  // namespace game
