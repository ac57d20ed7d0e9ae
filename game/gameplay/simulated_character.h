#pragma once

#include <vector>

namespace game {

class GoldPile;
class TeamBase;

// What the level asks of a computer-controlled character; the character itself (its AI) lives in
// gameplay/ai, above the level.
class ISimulatedCharacter {
 public:
  virtual ~ISimulatedCharacter() = default;
  // The ring under it that tells its side.
  virtual void CreateCircle(bool isInPlayerTeam) = 0;
  // The match has begun: collect from these piles, and from `enemyBase`.
  virtual void StartSimulation(const std::vector<GoldPile*>& goldPiles, TeamBase* enemyBase) = 0;
};

}  // namespace game
