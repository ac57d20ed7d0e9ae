#pragma once

#include <optional>

#include "game/platform/vibration_type.h"
#include "game/util/class_state.h"

namespace game {

// Haptic feedback, played by the plugin class com.kxcorekit.KxVibrationManager.KxVibrationManager
// after the user's switch (the "Vibration" preference, on by default) and the designer's master
// switch allow it.
class KxVibrationManager {
 public:
  static constexpr const char* METHOD_PLAY_VIBRATION = "KxVibrationManagerPlayVibration";
  static constexpr const char* VIBRATION_KEY = "Vibration";

  static bool IsVibrationEnabled();
  // Written with the save flag off: it reaches the disk at the store's next flush.
  static void SetIsVibrationEnabled(bool value);
  // Always true on this platform.
  static bool IsAnyVibrationAvailable();
  // Always false on this platform.
  static bool IsVibrationAvailable(VibrationType vibrationType);
  // Nothing to prepare on this platform; the application's start calls it.
  static void Initialize();
  // Nothing for None, with a switch off, or for a preset that is missing (logged) or disabled.
  static void PlayVibration(VibrationType vibrationType);

 private:
  static ClassValue<std::optional<bool>> isAnyVibrationAvailable;
};

}  // namespace game
