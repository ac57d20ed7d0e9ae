#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/ref.h"
#include "game/gameplay/character.h"
#include "game/gameplay/touch_info.h"

namespace game {

class RunningBar;

// The character the player steers: it walks (then runs) while a finger is down and turns toward
// the way the finger travels, faster for a faster drag, within a dead zone and a cap; lifting the
// finger stops it. The finger that went down first steers: others that touch meanwhile (a second
// finger, a palm) neither turn it, nor move the point its drag is measured from, nor stop it.
class Player final : public Character {
 public:
  static constexpr const char* GameStartTriggerKey = "GameStart";

  engine::Ref<engine::GameObject> directionArrow;

  std::string Nickname() const override;
  void Init(TeamBase* teamBase, engine::Color color, std::shared_ptr<engine::Texture> diffuse) override;
  void AddGold(int addedGoldCount) override;
  void AddStolenGold(int stolenGoldCount) override;
  void FinishGame() override;
  void SetRunningChargeTimer(float newTimeToRun) override;
  void OnUpdate(float deltaTime) override;
  void StoreGoldOnBase() override;

  void Update() override;

  void StartGame();
  void SetAllowMove(bool isAllow) { allowMove = isAllow; }
  bool AllowMove() const { return allowMove; }
  glm::vec3 MovementDirection() const { return movementDirection; }
  RunningBar* GetRunningBar() const { return runningBar.Get(); }
  // This match so far: the largest stack carried at once, and the steals.
  int MostCarried() const { return mostCarried; }
  int Steals() const { return steals; }

  void OnTouchBegan(int fingerId, const TouchInfo& touchInfo);
  void OnTouchMove(int fingerId, const TouchInfo& touchInfo);
  void OnTouchEnded(int fingerId, const TouchInfo& touchInfo);
  // The finger that steers, or none.
  std::optional<int> SteeringFinger() const { return steeringFinger; }

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<Player>& t);

 private:
  void Subscribe(bool on);

  std::optional<int> steeringFinger;
  glm::vec2 touchPosition{0.0f};
  glm::vec3 movementDirection{1, 0, 0};
  engine::Ref<RunningBar> runningBar;
  bool allowMove = false;
  bool subscribed = false;
  int mostCarried = 0;
  int steals = 0;
  // After a store: until when its base is watched, and how many of its bars lie there.
  double watchUntil = -1;
  int watchedBars = 0;
  int storedBars = 0;
  std::string raidedText;
  int OwnBarsAtHome() const;
  bool RivalNear(float radius) const;
};

}  // namespace game
