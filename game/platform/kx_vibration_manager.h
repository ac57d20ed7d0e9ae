#pragma once

namespace game {

// Vibration through the native plugin. Start-up initialises it; presets and playback arrive with
// the vibration service.
class KxVibrationManager {
 public:
  static void Initialize();
  static bool IsInitialized() { return initialized; }

  static void ResetClassState() { initialized = false; }

 private:
  static bool initialized;
};

}  // namespace game
