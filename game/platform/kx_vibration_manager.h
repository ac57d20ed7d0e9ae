#pragma once

#include "game/util/class_state.h"

namespace game {

// Vibration through the native plugin. Start-up initialises it; presets and playback arrive with
// the vibration service.
class KxVibrationManager {
 public:
  static void Initialize();
  static bool IsInitialized() { return initialized; }

 private:
  static ClassValue<bool> initialized;
};

}  // namespace game
