/*
 * Palette keys for the palettes storage, each named after its number.
 */
#pragma once

namespace game {

enum class PaletteType : int {
  Type_0 = 0,
  Type_1 = 1,
  Type_2 = 2,
  Type_3 = 3,
  Type_4 = 4,
};

}  // namespace game
