#pragma once

#include <array>

#include "engine/core/enum_names.h"

namespace game {

enum class CommonPrefabType : int {
  None = 0,
  Player = 1,
  GoldBar = 2,
  RunningBar = 3,
  CarriedGoldBars = 4,
  AiCharacter = 5,
  ScoresTableCell = 6,
  TeamCircle = 7,
  Announcer = 8,
  Nickname = 9,
};

constexpr auto EnumEntries(CommonPrefabType) {
  using E = engine::EnumEntry<CommonPrefabType>;
  return std::array{E{"None", CommonPrefabType::None},
                    E{"Player", CommonPrefabType::Player},
                    E{"GoldBar", CommonPrefabType::GoldBar},
                    E{"RunningBar", CommonPrefabType::RunningBar},
                    E{"CarriedGoldBars", CommonPrefabType::CarriedGoldBars},
                    E{"AiCharacter", CommonPrefabType::AiCharacter},
                    E{"ScoresTableCell", CommonPrefabType::ScoresTableCell},
                    E{"TeamCircle", CommonPrefabType::TeamCircle},
                    E{"Announcer", CommonPrefabType::Announcer},
                    E{"Nickname", CommonPrefabType::Nickname}};
}

}  // namespace game
