#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh_path.h"
#include "engine/serialize/type_builder.h"
#include "game/gameplay/autopilot_skill.h"

namespace game {

class Character;
class GoldBar;
class IGoldHolder;
class Level;
class Player;
class TeamBase;

// Plays the player's character with no person: it keeps a finger down and drags it the way it
// wants to go, through the touch manager as a real finger would, so the character is steered by
// the same rules. Its skill decides the way: which bar to fetch, when to go home, whom to run into.
class Autopilot final : public engine::Component {
 public:
  static constexpr int FingerId = 7;

  // How it plays; none plays as a default-made skill (the standard one's values).
  std::shared_ptr<AutopilotSkill> skill;

  const AutopilotSkill& Skill() const;
  void SetSkill(std::shared_ptr<AutopilotSkill> s) { skill = std::move(s); }
  glm::vec3 Destination() const { return destination; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<Autopilot>& t);

 private:
  glm::vec3 ChooseDestination(const Player& player, const Level& level);
  glm::vec3 HomePoint(const Player& player) const;
  // A rival carrier worth running into now, or none.
  const Character* Prey(const Player& player, const Level& level) const;
  // The bar to fetch: the nearest, or with `plans` the best worth, or none.
  const GoldBar* ChooseBar(const Player& player, const Level& level) const;
  bool Threatened(const Player& player, const Level& level) const;
  glm::vec3 NextCorner(const glm::vec3& from, const glm::vec3& to);
  void Release();

  glm::vec2 finger{0.0f};
  bool fingerDown = false;
  glm::vec3 destination{0.0f};
  engine::NavMeshPath path;
  int lastCarried = 0;
  int raidTaken = 0;  // bars taken off the other team's base since it last carried nothing
  float patrolSide = 1;
  double thinkAt = 0;
};

}  // namespace game
