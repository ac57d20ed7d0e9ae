/*
 * Turns the designer's list of presets into a map by kind, which GetAndroidVibrationPreset
 * searches. KxVibrationManager::Initialize asks for the map early, so no later vibration pays for
 * building it. Mistakes in the list are logged and the rest stays usable.
 */
#include "game/platform/kx_vibration_settings.h"

#include "engine/core/enum_names.h"
#include "game/util/custom_debug.h"

namespace game {

// Each kind appears once here, so the default list builds without a duplicate error.
// VibrationType::None is left out: PlayVibration returns before looking it up.
std::vector<AndroidVibrationPreset> KxVibrationSettings::DefaultList() {
  using V = VibrationType;
  return {{V::Pop, 15, 10, true},
          {V::Peek, 15, 10, true},
          {V::NotificationError, 15, 20, true},
          {V::NotificationSuccess, 15, 20, true},
          {V::NotificationWarning, 15, 20, true},
          {V::ImpactLight, 10, 25, true},
          {V::ImpactMedium, 15, 100, false},
          {V::ImpactHeavy, 35, 200, false},
          {V::Selection, 15, 15, true},
          {V::Failed, 150, 70, false},
          {V::Cancel, 50, 70, false},
          {V::TryAgain, 150, 50, false},
          {V::Standard, 150, 50, false},
          {V::Alert, 150, 50, false}};
}

const std::map<VibrationType, AndroidVibrationPreset>& KxVibrationSettings::DefaultAndroidPresets() {
  // The optional being set marks the map as built, even when the list was empty; changes to
  // vibrationSettingsList after that are not seen.
  if (defaultAndroidPresets) return *defaultAndroidPresets;
  defaultAndroidPresets.emplace();
  for (const AndroidVibrationPreset& preset : vibrationSettingsList) {
    // The whole list is read even past a mistake, so one duplicate does not lose the presets after it.
    if (!defaultAndroidPresets->emplace(preset.type, preset).second)
      CustomDebug::LogError(
          "KxVibrationSettings: " + engine::EnumName(preset.type) + " is listed twice; the first preset is used", this);
  }
  return *defaultAndroidPresets;
}

std::optional<AndroidVibrationPreset> KxVibrationSettings::GetAndroidVibrationPreset(VibrationType type) {
  const auto& presets = DefaultAndroidPresets();
  auto it = presets.find(type);
  if (it == presets.end()) {
    CustomDebug::LogError("KxVibrationSettings: no preset for " + engine::EnumName(type), this);
    return std::nullopt;
  }
  return it->second;
}

}  // namespace game
