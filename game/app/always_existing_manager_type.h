/*
 * Keys for manager templates, which ContentStorage converts by integer value.
 */
#pragma once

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

}  // namespace game
