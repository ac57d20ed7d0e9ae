#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class SimpleManagerType : int {
  None = 0,
  Taptic = 1,
};

constexpr auto EnumEntries(SimpleManagerType) {
  using E = engine::EnumEntry<SimpleManagerType>;
  return std::array{E{"None", SimpleManagerType::None}, E{"Taptic", SimpleManagerType::Taptic}};
}

}  // namespace game
