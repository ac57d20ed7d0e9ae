#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class SkinType : int {
  None = 0,
  EngineerHelmet = 1,
  MagicianHat = 2,
  VikingHelmet = 3,
};

constexpr auto EnumEntries(SkinType) {
  using E = engine::EnumEntry<SkinType>;
  return std::array{E{"None", SkinType::None}, E{"EngineerHelmet", SkinType::EngineerHelmet},
                    E{"MagicianHat", SkinType::MagicianHat}, E{"VikingHelmet", SkinType::VikingHelmet}};
}

}  // namespace game
