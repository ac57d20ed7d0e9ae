#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

// Where an animated element stands between hidden and shown.
enum class ShowingState : int {
  None = 0,  // never shown or hidden yet
  Hided = 1,
  Showing = 2,
  Showed = 3,
  Hiding = 4,
};

constexpr auto EnumEntries(ShowingState) {
  using E = engine::EnumEntry<ShowingState>;
  return std::array{E{"None", ShowingState::None}, E{"Hided", ShowingState::Hided}, E{"Showing", ShowingState::Showing},
                    E{"Showed", ShowingState::Showed}, E{"Hiding", ShowingState::Hiding}};
}

}  // namespace game
