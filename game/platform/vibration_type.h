#pragma once

#include <array>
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

constexpr auto EnumEntries(VibrationType) {
  using E = engine::EnumEntry<VibrationType>;
  return std::array{E{"None", VibrationType::None},
                    E{"Standard", VibrationType::Standard},
                    E{"Alert", VibrationType::Alert},
                    E{"Peek", VibrationType::Peek},
                    E{"Pop", VibrationType::Pop},
                    E{"Cancel", VibrationType::Cancel},
                    E{"TryAgain", VibrationType::TryAgain},
                    E{"Failed", VibrationType::Failed},
                    E{"NotificationSuccess", VibrationType::NotificationSuccess},
                    E{"NotificationWarning", VibrationType::NotificationWarning},
                    E{"NotificationError", VibrationType::NotificationError},
                    E{"ImpactLight", VibrationType::ImpactLight},
                    E{"ImpactMedium", VibrationType::ImpactMedium},
                    E{"ImpactHeavy", VibrationType::ImpactHeavy},
                    E{"Selection", VibrationType::Selection}};
}

}  // namespace game
