#pragma once

namespace game {

// Where an animated element stands between hidden and shown.
enum class ShowingState : int {
  None = 0,  // never shown or hidden yet
  Hided = 1,
  Showing = 2,
  Showed = 3,
  Hiding = 4,
};

}  // namespace game
