#include "game/platform/kx_vibration_manager.h"

#include "game/persistence/custom_player_prefs.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_vibration_settings.h"

namespace game {

ClassValue<std::optional<bool>> KxVibrationManager::isAnyVibrationAvailable;

bool KxVibrationManager::IsVibrationEnabled() { return CustomPlayerPrefs::GetBool(VIBRATION_KEY, true); }

void KxVibrationManager::SetIsVibrationEnabled(bool value) { CustomPlayerPrefs::SetBool(VIBRATION_KEY, value, false); }

bool KxVibrationManager::IsAnyVibrationAvailable() {
  std::optional<bool>& cached = isAnyVibrationAvailable.Get();
  if (!cached) cached = true;
  return *cached;
}

bool KxVibrationManager::IsVibrationAvailable(VibrationType) { return false; }

void KxVibrationManager::Initialize() {}

void KxVibrationManager::PlayVibration(VibrationType vibrationType) {
  if (!IsVibrationEnabled()) return;
  KxVibrationSettings* settings = KxVibrationSettings::Instance();
  if (vibrationType == VibrationType::None || !settings->IsVibrationOn()) return;
  const std::optional<AndroidVibrationPreset> preset = settings->GetAndroidVibrationPreset(vibrationType);
  if (!preset || preset->disabled) return;
  KxAndroidJavaSingletone<KxVibrationManager>::CallStatic(
      METHOD_PLAY_VIBRATION, {preset->milliseconds, preset->amplitude, preset->lowAmplitude});
}

}  // namespace game
