#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class MovementState : int {
  Idle = 0,
  Waling = 1,
  Running = 2,
};

constexpr auto EnumEntries(MovementState) {
  using E = engine::EnumEntry<MovementState>;
  return std::array{E{"Idle", MovementState::Idle}, E{"Waling", MovementState::Waling},
                    E{"Running", MovementState::Running}};
}

}  // namespace game
