#include "game/platform/kx_vibration_manager.h"

#include "game/persistence/custom_player_prefs.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_vibration_settings.h"

namespace game {

ClassValue<std::optional<bool>> KxVibrationManager::isAnyVibrationAvailable;

namespace {
// A vibration's arguments, kept so that their room is made once, at start-up (vibrations are played
// on the main thread).
engine::JavaArgs& VibrationArgs() {
  static engine::JavaArgs args;
  return args;
}
}  // namespace

bool KxVibrationManager::IsVibrationEnabled() { return CustomPlayerPrefs::GetBool(VIBRATION_KEY, true); }

void KxVibrationManager::SetIsVibrationEnabled(bool value) { CustomPlayerPrefs::SetBool(VIBRATION_KEY, value, false); }

bool KxVibrationManager::IsAnyVibrationAvailable() {
  std::optional<bool>& cached = isAnyVibrationAvailable.Get();
  if (!cached) cached = true;
  return *cached;
}

bool KxVibrationManager::IsVibrationAvailable(VibrationType) { return false; }

// The settings, their presets and the plugin class are looked up at start-up, not at the first
// vibration of a match.
void KxVibrationManager::Initialize() {
  KxVibrationSettings::Instance()->DefaultAndroidPresets();
  KxAndroidJavaSingletone<KxVibrationManager>::Prepare();
  VibrationArgs().reserve(3);
}

void KxVibrationManager::PlayVibration(VibrationType vibrationType) {
  if (!IsVibrationEnabled()) return;
  KxVibrationSettings* settings = KxVibrationSettings::Instance();
  if (vibrationType == VibrationType::None || !settings->IsVibrationOn()) return;
  const std::optional<AndroidVibrationPreset> preset = settings->GetAndroidVibrationPreset(vibrationType);
  if (!preset || preset->disabled) return;
  engine::JavaArgs& args = VibrationArgs();
  args.assign({preset->milliseconds, preset->amplitude, preset->lowAmplitude});
  KxAndroidJavaSingletone<KxVibrationManager>::CallStatic(METHOD_PLAY_VIBRATION, args);
}

}  // namespace game
