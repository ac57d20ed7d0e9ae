/*
 * Names the simple managers by fixed integer values, with 0 for none.
 */
#pragma once

namespace game {

enum class SimpleManagerType : int {
  None = 0,
  Taptic = 1,
};

}  // namespace game
