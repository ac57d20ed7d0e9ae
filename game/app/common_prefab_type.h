/*
 * Keys for shared templates, which ContentStorage converts by integer value.
 */
#pragma once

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

}  // namespace game
