#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class PaletteType : int {
  Type_0 = 0,
  Type_1 = 1,
  Type_2 = 2,
  Type_3 = 3,
  Type_4 = 4,
};

constexpr auto EnumEntries(PaletteType) {
  using E = engine::EnumEntry<PaletteType>;
  return std::array{E{"Type_0", PaletteType::Type_0}, E{"Type_1", PaletteType::Type_1},
                    E{"Type_2", PaletteType::Type_2}, E{"Type_3", PaletteType::Type_3},
                    E{"Type_4", PaletteType::Type_4}};
}

}  // namespace game
