/*
 * Three movement states with fixed int values, Idle being zero.
 */
#pragma once

namespace game {

enum class MovementState : int {
  Idle = 0,
  Waling = 1,
  Running = 2,
};

}  // namespace game
