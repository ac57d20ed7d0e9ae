#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/serialize/type_builder.h"
#include "game/platform/android_vibration_preset.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// The designer's vibration settings ("Resources/KxVibrationSettings.asset"): a master switch and one
// preset per kind of feedback. The lookup by kind is built once, on first use.
class KxVibrationSettings final : public ScriptableSingleton<KxVibrationSettings> {
 public:
  bool isVibrationOn = true;
  std::vector<AndroidVibrationPreset> vibrationSettingsList = DefaultList();

  bool IsVibrationOn() const { return isVibrationOn; }
  // The preset of a kind; none (logged) when the list has none for it.
  std::optional<AndroidVibrationPreset> GetAndroidVibrationPreset(VibrationType type);
  // The lookup; a kind listed twice keeps its first preset (the second is logged).
  const std::map<VibrationType, AndroidVibrationPreset>& DefaultAndroidPresets();

  // What a new asset holds.
  static std::vector<AndroidVibrationPreset> DefaultList();

  static void Describe(engine::TypeBuilder<KxVibrationSettings>& t) {
    t.Field("isVibrationOn", &KxVibrationSettings::isVibrationOn);
    t.Field("vibrationSettingsList", &KxVibrationSettings::vibrationSettingsList);
  }

 private:
  std::optional<std::map<VibrationType, AndroidVibrationPreset>> defaultAndroidPresets;
};

}  // namespace game
