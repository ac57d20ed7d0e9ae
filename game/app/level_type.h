/*
 * Level keys counted from zero: Level1 is 0, Level6 is 5.
 */
#pragma once

namespace game {

enum class LevelType : int {
  Level1 = 0,
  Level2 = 1,
  Level3 = 2,
  Level4 = 3,
  Level5 = 4,
  Level6 = 5,
};

}  // namespace game
