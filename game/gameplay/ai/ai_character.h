#pragma once

#include <string>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/nav/nav_mesh_path.h"
#include "game/gameplay/character.h"
#include "game/gameplay/simulated_character.h"
#include "game/util/class_state.h"

namespace game {

class GoldPile;
class IGoldHolder;

// A computer-controlled character. Collecting, it picks a holder (a pile, or the other team's base
// to take stored bars back), walks a navigation path to one of its bars and after each pickup takes
// another bar close by, looks for a new holder, or heads home; at home storing sends it collecting
// again.
class AiCharacter final : public Character, public ISimulatedCharacter {
 public:
  enum class State : int { None = 0, CollectingGold = 1, ReturningToBase = 2, GameFinish = 3 };

  static constexpr const char* DefaultNickname = "Default";
  static constexpr float MinDirectionDifferenceToRecalculateSqr = 0.0064f;
  static constexpr float MaxDistanceToTargetPoint = 0.01f;
  static constexpr float StuckDistance = 0.15f;  // units
  static constexpr float StuckSeconds = 1.0f;
  static constexpr float SidestepLength = 1.2f;  // units

  // Designer data: with this little of the match left, whatever it carries goes home.
  float bankWhenSecondsLeft = 7;

  std::string Nickname() const override { return nickname; }
  void AddGold(int addedGoldCount) override;
  void RemoveAllGold() override;
  void FinishGame() override;
  void RecoverFromPush() override;
  void OnUpdate(float deltaTime) override;
  void CollectGold(GoldBar* bar) override;

  // Where new characters take their names from: the level progression's nickname table.
  static ClassValue<engine::Delegate<std::string()>> RandomNickname;

  State CurrentState() const { return currentState; }
  void SetCurrentState(State state);
  void CreateCircle(bool isInPlayerTeam) override;
  void StartSimulation(const std::vector<GoldPile*>& piles, TeamBase* otherBase) override;
  bool FindNewBarTarget(bool shouldSearchForNewPiles);
  void FindNewGoldHolder();
  // The pile of distance rank `rank` (0 nearest) weighs weights[rank], the last weight for ranks
  // beyond the list. A draw k in [0, total) picks the rank whose share it falls in; -1 if none.
  static int RankWeight(const std::vector<int>& weights, std::size_t rank);
  static int RankWeightTotal(const std::vector<int>& weights, std::size_t count);
  static int ChooseRank(const std::vector<int>& weights, std::size_t count, int k);
  void CalculatePathToBar();
  void CalculatePathToBase();

  IGoldHolder* TargetHolder() const { return targetHolder; }
  GoldBar* TargetGoldBar() const;
  const std::vector<glm::vec3>& Points() const { return points; }
  int CurrentPathPoint() const { return currentPathPoint; }
  // What it is doing, in words, for diagnostics.
  std::string DescribePlan() const;

  void Awake() override;

  static void Describe(engine::TypeBuilder<AiCharacter>& t) {
    t.Base<Character>();
    t.Field("bankWhenSecondsLeft", &AiCharacter::bankWhenSecondsLeft);
  }

 private:
  bool IsSimulating() const { return currentState == State::CollectingGold || currentState == State::ReturningToBase; }
  bool HasPath() const {
    return points.size() >= 2 && currentPathPoint >= 0 && currentPathPoint < static_cast<int>(points.size());
  }
  // Walking but getting no nearer the end of its path for StuckSeconds: a new choice.
  void CheckStuck(const glm::vec3& pos);
  // Along the path from `pos` through the corners still ahead.
  float WayLeft(const glm::vec3& pos) const;
  void CalculatePathTo(const glm::vec3& end);
  // A bar to walk to, or what to do while there is none.
  void PlanCollecting();
  // A random bar of the target holder that shows, or none.
  void PickVisibleBar();
  // The point of the own base to walk to: level with the character, inside the base's width.
  glm::vec3 HomePoint() const;

  std::vector<GoldPile*> goldPiles;
  TeamBase* enemyBase = nullptr;
  State currentState = State::None;
  IGoldHolder* targetHolder = nullptr;
  engine::Ref<GoldBar> targetGoldBar;
  std::uint32_t targetGeneration = 0;  // the bar's life it was chosen in
  void SetTargetGoldBar(GoldBar* bar);
  engine::NavMeshPath path;
  std::vector<glm::vec3> points;
  int currentPathPoint = 0;
  const std::vector<int>* pilesWeights = nullptr;
  std::string nickname;
  // Scratch for the holder choice, kept so choosing allocates nothing.
  std::vector<std::pair<float, GoldPile*>> candidates;
  // Where its path ends and the least way left to there, since stuckSince.
  glm::vec3 stuckGoal{0.0f};
  float stuckLeast = 0;
  double stuckSince = 0;
  double sidestepUntil = 0;
  const GoldPile* waitPile = nullptr;  // the pile it waits at, and where around it
  glm::vec3 waitOffset{0.0f};
};

}  // namespace game
