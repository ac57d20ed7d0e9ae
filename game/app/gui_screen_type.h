/*
 * Screen keys whose explicit numbers stay the same if the list is reordered.
 */
#pragma once

namespace game {

enum class GuiScreenType : int {
  None = 0,
  Start = 1,
  Game = 2,
  Complete = 3,
  Victory = 4,
  Defeat = 5,
};

}  // namespace game
