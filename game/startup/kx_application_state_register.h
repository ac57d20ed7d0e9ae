#pragma once

#include "game/util/class_state.h"

namespace game {

// Turns the activity's visibility reports into "entered the background" (true) or "came back" (false).
class KxApplicationStateRegister {
 public:
  static ClassEvent<bool> OnApplicationEnteredBackground;

  static void Initialize();
  static void ApplicationChangedState(bool isVisible);
};

}  // namespace game
