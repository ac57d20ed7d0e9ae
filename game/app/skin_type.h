/*
 * Gives each skin a fixed integer value, with 0 for none.
 */
#pragma once

namespace game {

enum class SkinType : int {
  None = 0,
  EngineerHelmet = 1,
  MagicianHat = 2,
  VikingHelmet = 3,
};

}  // namespace game
