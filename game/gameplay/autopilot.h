#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh_path.h"
#include "engine/serialize/type_builder.h"

namespace game {

class Character;
class Level;
class Player;

// Plays the player's character with no person: it keeps a finger down and drags it the way it
// wants to go, through the touch manager as a real finger would, so the character is steered by
// the same rules. It fetches the nearest bar it can see, goes home when it carries enough (or
// time is short), and runs into enemy carriers that come close while it is empty-handed.
class Autopilot final : public engine::Component {
 public:
  static constexpr int FingerId = 7;
  int goHomeWithBars = 8;        // carried bars that send it home
  float hurryHomeSeconds = 8;    // with any gold, home when the match has this little left
  float chaseRadius = 5;         // units: enemy carriers this near are worth running into
  int chaseMinBars = 3;          // ... when they carry at least this many
  float raidDistanceFactor = 2;  // bars on the other team's base count as this many times as far

  glm::vec3 Destination() const { return destination; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<Autopilot>& t);

 private:
  void Level_OnGameRemainingTimeChange(float seconds) { remaining = seconds; }
  glm::vec3 ChooseDestination(const Player& player, const Level& level) const;
  glm::vec3 NextCorner(const glm::vec3& from, const glm::vec3& to);
  void Release();

  glm::vec2 finger{0.0f};
  bool fingerDown = false;
  float remaining = 1e9f;
  glm::vec3 destination{0.0f};
  engine::NavMeshPath path;
};

}  // namespace game
