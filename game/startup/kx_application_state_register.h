#pragma once

#include "engine/core/event.h"

namespace game {

// Turns the activity's visibility reports into "entered the background" (true) or "came back" (false).
class KxApplicationStateRegister {
 public:
  static engine::Event<bool> OnApplicationEnteredBackground;

  static void Initialize();
  static void ApplicationChangedState(bool isVisible);

  static void ResetClassState() { OnApplicationEnteredBackground.Clear(); }
};

}  // namespace game
