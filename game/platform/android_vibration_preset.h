#pragma once

#include <cstdint>

#include "engine/serialize/type_builder.h"
#include "game/platform/vibration_type.h"

namespace game {

// How one kind of feedback vibrates on Android: its length, its strength as the plugin understands
// it (1..255), whether it is a low-amplitude one, and whether it is switched off.
struct AndroidVibrationPreset {
  VibrationType type = VibrationType::None;
  std::int64_t milliseconds = 0;
  std::int32_t amplitude = 0;
  bool lowAmplitude = false;
  bool disabled = false;

  AndroidVibrationPreset() = default;
  AndroidVibrationPreset(VibrationType t, std::int64_t ms, std::int32_t amp, bool low, bool off = false)
      : type(t), milliseconds(ms), amplitude(amp), lowAmplitude(low), disabled(off) {}

  static void Describe(engine::TypeBuilder<AndroidVibrationPreset>& t) {
    t.Field("type", &AndroidVibrationPreset::type);
    t.Field("milliseconds", &AndroidVibrationPreset::milliseconds);
    t.Field("amplitude", &AndroidVibrationPreset::amplitude);
    t.Field("lowAmplitude", &AndroidVibrationPreset::lowAmplitude);
    t.Field("disabled", &AndroidVibrationPreset::disabled);
  }
};

}  // namespace game
