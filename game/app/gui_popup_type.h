#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class GuiPopupType : int {
  None = 0,
  Test = 1,
};

constexpr auto EnumEntries(GuiPopupType) {
  using E = engine::EnumEntry<GuiPopupType>;
  return std::array{E{"None", GuiPopupType::None}, E{"Test", GuiPopupType::Test}};
}

}  // namespace game
