#pragma once

#include <cstdint>

#include "engine/core/enum_names.h"

namespace game {

// The kinds of haptic feedback the game asks for.
enum class VibrationType : std::int32_t {
  None = 0,
  Standard = 1,
  Alert = 2,
  Peek = 10,
  Pop = 11,
  Cancel = 12,
  TryAgain = 13,
  Failed = 14,
  NotificationSuccess = 100,
  NotificationWarning = 101,
  NotificationError = 102,
  ImpactLight = 103,
  ImpactMedium = 104,
  ImpactHeavy = 105,
  Selection = 106,
};

}  // namespace game

// Its members reach 106.
template <>
struct engine::EnumNameRange<game::VibrationType> {
  static constexpr int min = 0;
  static constexpr int max = 107;
};
