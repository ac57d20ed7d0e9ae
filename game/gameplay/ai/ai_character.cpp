#include "game/gameplay/ai/ai_character.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_surface.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/gameplay/flat_vector.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_holder.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/team_base.h"
#include "game/gameplay/team_circle.h"

namespace game {

namespace {

// A bar is worth walking to once it shows; hidden bars still count for the match's total.
bool Visible(const GoldBar* bar) { return bar && bar->IsHeld() && bar->GetGameObject()->ActiveSelf(); }

int VisibleCount(const IGoldHolder& holder) {
  int n = 0;
  for (const GoldBar* bar : holder.Gold()) n += Visible(bar) ? 1 : 0;
  return n;
}
}  // namespace

ClassValue<engine::Delegate<std::string()>> AiCharacter::RandomNickname;

void AiCharacter::Awake() {
  Character::Awake();
  pilesWeights = &GameConfig::Instance()->PilesDistanceDependentWeights();
  const engine::Delegate<std::string()>& source = RandomNickname.Get();
  nickname = source ? source() : DefaultNickname;
  points.reserve(32);
  path.corners.reserve(32);
}

void AiCharacter::CreateCircle(bool isInPlayerTeam) {
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::TeamCircle);
  if (auto* circle = ObjectCreator::CreateObject<TeamCircle>(tmpl.get(), GetGameObject(), false, true))
    circle->SetCircle(isInPlayerTeam);
}

void AiCharacter::StartSimulation(const std::vector<GoldPile*>& piles, TeamBase* otherBase) {
  goldPiles = piles;
  enemyBase = otherBase;
  candidates.reserve(piles.size());
  path.Clear();
  SetCurrentState(State::CollectingGold);
  StartMovement();
}

GoldBar* AiCharacter::TargetGoldBar() const {
  GoldBar* bar = targetGoldBar.Get();
  // Picked up (and perhaps back from its pool as another bar) is gone.
  return bar && bar->IsHeld() && bar->Generation() == targetGeneration ? bar : nullptr;
}

void AiCharacter::SetTargetGoldBar(GoldBar* bar) {
  targetGoldBar.Reset(bar);
  targetGeneration = bar ? bar->Generation() : 0;
}

void AiCharacter::SetCurrentState(State state) {
  if (currentState == State::GameFinish) return;
  currentState = state;
  targetHolder = nullptr;
  targetGoldBar.Reset();
  if (state == State::ReturningToBase) {
    if (StoreIfHome()) return;
    CalculatePathToBase();
  } else if (state == State::CollectingGold) {
    FindNewGoldHolder();
    CalculatePathToBar();
  }
}

// [SECTION] choosing what to collect

int AiCharacter::RankWeight(const std::vector<int>& weights, std::size_t rank) {
  return weights.empty() ? 0 : weights[std::min(rank, weights.size() - 1)];
}

namespace {
// Weights whose sum over the piles would leave an int are all halved as often as it takes, so the
// draw keeps their proportions; the shipped weights need no halving and draw as they always did.
int RankWeightShift(const std::vector<int>& weights, std::size_t count) {
  for (int shift = 0;; ++shift) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += AiCharacter::RankWeight(weights, i) >> shift;
    if (total <= std::numeric_limits<int>::max()) return shift;
  }
}
}  // namespace

int AiCharacter::RankWeightTotal(const std::vector<int>& weights, std::size_t count) {
  const int shift = RankWeightShift(weights, count);
  int total = 0;
  for (std::size_t i = 0; i < count; ++i) total += RankWeight(weights, i) >> shift;
  return total;
}

int AiCharacter::ChooseRank(const std::vector<int>& weights, std::size_t count, int k) {
  const int shift = RankWeightShift(weights, count);
  for (std::size_t i = 0; i < count; ++i) {
    const int weight = RankWeight(weights, i) >> shift;
    if (k < weight) return static_cast<int>(i);
    k -= weight;
  }
  return -1;
}

void AiCharacter::FindNewGoldHolder() {
  if (!IsSimulating()) return;
  const GameConfig& config = *GameConfig::Instance();
  // Bars still to show count as much as shown ones: a pile is worth walking to before it fills.
  int s = 0;
  for (const GoldPile* pile : goldPiles) s += static_cast<int>(pile->Gold().size());
  const int e = enemyBase ? static_cast<int>(enemyBase->Gold().size()) : 0;
  engine::Random& random = engine::Random::Shared();
  const float r =
      random.Range(0.0f, config.EnemyBaseWeightMultiplier() * static_cast<float>(e) + static_cast<float>(s));
  IGoldHolder* holder = enemyBase;
  if (r < static_cast<float>(s)) {
    const glm::vec3 pos = GetTransform()->Position();
    candidates.clear();
    for (GoldPile* pile : goldPiles) {
      if (static_cast<int>(pile->Gold().size()) < std::max(config.MinGoldInPileToTarget(), 1)) continue;
      const glm::vec3 d = pile->GetTransform()->Position() - pos;
      candidates.emplace_back(glm::dot(d, d), pile);
    }
    if (!candidates.empty()) {
      // Equal distances keep the level's pile order.
      // Insertion sort: stable and without the scratch memory std::stable_sort asks for.
      for (std::size_t i = 1; i < candidates.size(); ++i)
        for (std::size_t j = i; j > 0 && candidates[j].first < candidates[j - 1].first; --j)
          std::swap(candidates[j], candidates[j - 1]);
      const int total = RankWeightTotal(*pilesWeights, candidates.size());
      const int rank = ChooseRank(*pilesWeights, candidates.size(), total > 0 ? random.Range(0, total) : 0);
      GoldPile* chosen = rank >= 0 ? candidates[static_cast<std::size_t>(rank)].second : nullptr;
      if (!chosen) chosen = random.Pick(candidates)->second;
      holder = chosen;
    }
  }
  targetHolder = holder;
  PickVisibleBar();
}

bool AiCharacter::FindNewBarTarget(bool shouldSearchForNewPiles) {
  targetGoldBar.Reset();
  if (targetHolder) {
    const GameConfig& config = *GameConfig::Instance();
    const float radiusSqr = config.GoldSearchZoneRadius() * config.GoldSearchZoneRadius();
    const glm::vec3 pos = GetTransform()->Position();
    for (GoldBar* bar : targetHolder->Gold()) {
      if (!Visible(bar)) continue;
      if (HorizontalDistanceSqr(bar->GetTransform()->Position(), pos) < radiusSqr) {
        SetTargetGoldBar(bar);
        break;
      }
    }
  }
  const bool found = targetGoldBar.IsSet();
  if (found || !shouldSearchForNewPiles) return found;
  FindNewGoldHolder();
  return true;
}

void AiCharacter::PlanCollecting() {
  if (!TargetGoldBar()) FindNewBarTarget(false);
  // A holder with nothing showing yet keeps the character's choice while it walks there.
  const glm::vec3 pos = GetTransform()->Position();
  auto* pile = dynamic_cast<GoldPile*>(targetHolder);
  const float reach = GameConfig::Instance()->GoldPileRadius() + 1.0f;
  const bool atPile = pile && HorizontalDistanceSqr(pile->GetTransform()->Position(), pos) < reach * reach;
  if (!TargetGoldBar() && targetHolder && !atPile) PickVisibleBar();
  // Only a pile with bars to come is worth walking to empty-handed; anything else is chosen anew.
  if (!TargetGoldBar() && (!pile || atPile || pile->Gold().empty())) {
    FindNewGoldHolder();
    pile = dynamic_cast<GoldPile*>(targetHolder);
  }
  if (TargetGoldBar()) {
    CalculatePathToBar();
    return;
  }
  // Nothing to fetch yet: bank what it carries, else pick up what was scattered, else walk to the
  // chosen pile and see what shows there.
  if (collectedGoldCount > 0) {
    SetCurrentState(State::ReturningToBase);
    return;
  }
  if (Level* level = GetComponentInParent<Level>()) {
    GoldBar* nearest = nullptr;
    float nearestSqr = 1e30f;
    for (GoldBar* bar : level->Gold()) {
      if (!Visible(bar)) continue;
      const float d = HorizontalDistanceSqr(bar->GetTransform()->Position(), pos);
      if (d < nearestSqr) {
        nearestSqr = d;
        nearest = bar;
      }
    }
    if (nearest) {
      targetHolder = level;
      SetTargetGoldBar(nearest);
      CalculatePathToBar();
      return;
    }
    // All the gold is on backs or at home: run into a carrier of the other team to take its load.
    const std::vector<Character*>& others =
        teamBase.Get() == level->playerTeamBase.Get() ? level->EnemyTeamCharacters() : level->PlayerTeamCharacters();
    const Character* prey = nullptr;
    float preySqr = 1e30f;
    for (const Character* c : others) {
      if (c->CollectedGoldCount() == 0 || c->IsDisabled()) continue;
      const float d = HorizontalDistanceSqr(c->GetTransform()->Position(), pos);
      if (d < preySqr) {
        preySqr = d;
        prey = c;
      }
    }
    if (prey && (!pile || pile->Gold().empty())) {
      CalculatePathTo(glm::vec3(prey->GetTransform()->Position().x, 0, prey->GetTransform()->Position().z));
      return;
    }
  }
  if (!pile) {
    points.clear();
    return;
  }
  // A place of its own at the pile's edge: waiting characters do not jam its middle.
  if (waitPile != pile) {
    waitPile = pile;
    const float angle = engine::Random::Shared().Range(0.0f, 6.2831853f);
    const float r = GameConfig::Instance()->GoldPileRadius() + 0.6f;
    waitOffset = glm::vec3(std::cos(angle) * r, 0, std::sin(angle) * r);
  }
  glm::vec3 spot = pile->GetTransform()->Position() + waitOffset;
  spot.y = 0;
  CalculatePathTo(spot);
}

void AiCharacter::PickVisibleBar() {
  targetGoldBar.Reset();
  if (!targetHolder) return;
  const int visible = VisibleCount(*targetHolder);
  if (visible == 0) return;
  int pick = engine::Random::Shared().Range(0, visible);
  for (GoldBar* bar : targetHolder->Gold()) {
    if (!Visible(bar)) continue;
    if (pick-- == 0) {
      SetTargetGoldBar(bar);
      return;
    }
  }
}

std::string AiCharacter::DescribePlan() const {
  const char* holder = !targetHolder                           ? "none"
                       : dynamic_cast<GoldPile*>(targetHolder) ? "pile"
                       : dynamic_cast<TeamBase*>(targetHolder) ? "base"
                                                               : "loose";
  const GoldBar* bar = TargetGoldBar();
  const glm::vec3 p = GetTransform()->Position();
  std::string s = fmt::format("{} at ({:.2f}, {:.2f}) carrying {}, holder {}, bar {}, {} corners (at {})",
                              engine::EnumName(currentState), p.x, p.z, collectedGoldCount, holder,
                              bar ? fmt::format("({:.2f}, {:.2f}, {:.2f})", bar->GetTransform()->Position().x,
                                                bar->GetTransform()->Position().y, bar->GetTransform()->Position().z)
                                  : std::string("none"),
                              points.size(), currentPathPoint);
  if (HasPath()) {
    const glm::vec3 c = points[static_cast<std::size_t>(currentPathPoint)];
    s += fmt::format(" toward ({:.2f}, {:.2f})", c.x, c.z);
  }
  return s;
}

float AiCharacter::WayLeft(const glm::vec3& pos) const {
  float left = 0;
  glm::vec3 from = pos;
  for (std::size_t i = static_cast<std::size_t>(currentPathPoint); i < points.size(); ++i) {
    left += std::sqrt(HorizontalDistanceSqr(from, points[i]));
    from = points[i];
  }
  return left;
}

void AiCharacter::CheckStuck(const glm::vec3& pos) {
  const double now = GetScene()->GetTime().FixedTime();
  // Progress is the way left to the path's end, not movement: jostled in a crowd, a character moves
  // to and fro and gets nowhere.
  const float left = HasPath() ? WayLeft(pos) : 0;
  if (isDisabled || speed <= 0 || !HasPath() ||
      HorizontalDistanceSqr(points.back(), stuckGoal) > StuckDistance * StuckDistance ||
      left < stuckLeast - StuckDistance) {
    stuckGoal = HasPath() ? points.back() : pos;
    stuckLeast = left;
    stuckSince = now;
    return;
  }
  if (now - stuckSince < StuckSeconds) return;
  // Walking into something that does not give way (a crowd in a gate, a corner): a step aside
  // and back, then a new choice, and a new place to wait at a pile.
  stuckSince = now;
  waitPile = nullptr;
  const glm::vec3 ahead = HorizontalDirection(points[static_cast<std::size_t>(currentPathPoint)] - pos);
  const float side = engine::Random::Shared().Range(0, 2) == 0 ? -1.0f : 1.0f;
  glm::vec3 aside = pos + glm::vec3(-ahead.z, 0, ahead.x) * (side * SidestepLength) - ahead * (SidestepLength * 0.5f);
  engine::NavMeshSurface* surface = engine::NavMeshSurface::Current(*GetScene());
  if (const engine::NavMesh* mesh = surface ? surface->GetNavMesh() : nullptr) {
    glm::vec3 onMesh;
    if (mesh->SamplePosition(aside, SidestepLength, onMesh)) aside = onMesh;
  }
  aside.y = 0;
  points.assign({pos, aside});
  currentPathPoint = 1;
  stuckGoal = aside;
  stuckLeast = WayLeft(pos);
  sidestepUntil = now + StuckSeconds;
  if (currentState == State::CollectingGold) {
    targetHolder = nullptr;
    targetGoldBar.Reset();
  }
}

// [SECTION] paths

void AiCharacter::CalculatePathTo(const glm::vec3& end) {
  points.clear();
  currentPathPoint = 1;
  engine::NavMeshSurface* surface = GetScene() ? engine::NavMeshSurface::Current(*GetScene()) : nullptr;
  if (!surface) return;
  const glm::vec3 start = GetTransform()->Position();
  if (!surface->CalculatePath(start, end, path)) return;
  points.assign(path.corners.begin(), path.corners.end());
  // Pushed off the walkable area (too near a wall), it first steps back onto the path's start:
  // the straight way to the next corner could cut through the wall.
  if (!points.empty() && HorizontalDistanceSqr(start, points[0]) > MaxDistanceToTargetPoint) currentPathPoint = 0;
}

void AiCharacter::CalculatePathToBar() {
  GoldBar* bar = TargetGoldBar();
  if (!bar) {
    points.clear();
    return;
  }
  glm::vec3 end = bar->GetTransform()->Position();
  end.y = 0;
  CalculatePathTo(end);
}

glm::vec3 AiCharacter::HomePoint() const {
  const glm::vec3 pos = GetTransform()->Position();
  const TeamBase* base = teamBase.Get();
  if (!base) return pos;
  // Within the base's width, so a base that does not reach the character's x still gets walked into.
  return glm::vec3(base->StoreX(pos.x), pos.y, base->GetTransform()->Position().z);
}

void AiCharacter::CalculatePathToBase() { CalculatePathTo(HomePoint()); }

// [SECTION] gold

void AiCharacter::CollectGold(GoldBar* bar) {
  IGoldHolder* holder = bar->Holder();
  Character::CollectGold(bar);
  // Before the match starts (a bar pushed into a waiting character) there is nothing to plan.
  if (!IsSimulating()) return;
  if (collectedGoldCount != MaxGold) {
    targetHolder = holder;
    if (FindNewBarTarget(collectedGoldCount < GameConfig::Instance()->MinCollectedGoldToReturnToBase())) {
      CalculatePathToBar();
      return;
    }
  }
  SetCurrentState(State::ReturningToBase);
}

void AiCharacter::AddGold(int addedGoldCount) {
  Character::AddGold(addedGoldCount);
  if (collectedGoldCount >= MaxGold && IsSimulating() && currentState != State::ReturningToBase)
    SetCurrentState(State::ReturningToBase);
}

void AiCharacter::RemoveAllGold() {
  Character::RemoveAllGold();
  if (IsSimulating()) SetCurrentState(State::CollectingGold);
}

void AiCharacter::RecoverFromPush() {
  Character::RecoverFromPush();
  if (IsSimulating()) SetCurrentState(State::CollectingGold);
}

void AiCharacter::FinishGame() {
  Character::FinishGame();
  if (currentState != State::GameFinish) {
    currentState = State::GameFinish;
    targetHolder = nullptr;
    targetGoldBar.Reset();
  }
}

// [SECTION] moving

void AiCharacter::OnUpdate(float deltaTime) {
  Character::OnUpdate(deltaTime);
  if (!IsSimulating()) return;
  // Near the end, gold on the back counts for nothing: it goes home.
  if (currentState == State::CollectingGold && collectedGoldCount > 0 && !isDisabled) {
    const Level* level = GetComponentInParent<Level>();
    if (level && level->GameRemainingTime() < bankWhenSecondsLeft) SetCurrentState(State::ReturningToBase);
  }
  const float dt = GetScene()->GetTime().FixedDeltaTime();
  const glm::vec3 pos = GetTransform()->Position();

  if (HasPath() && GetScene()->GetTime().FixedTime() < sidestepUntil) {
    // Stepping aside: no new plan until the step is done.
  } else if (HasPath()) {
    float dev = 0;
    if (currentPathPoint >= 1) {
      const glm::vec3 p = points[static_cast<std::size_t>(currentPathPoint)];
      const glm::vec3 q = points[static_cast<std::size_t>(currentPathPoint - 1)];
      const glm::vec3 d1 = glm::length(p - pos) > 1e-6f ? glm::normalize(p - pos) : glm::vec3(0.0f);
      const glm::vec3 d2 = glm::length(p - q) > 1e-6f ? glm::normalize(p - q) : glm::vec3(0.0f);
      glm::vec3 diff = d1 - d2;
      diff.y = 0;
      dev = glm::dot(diff, diff);
    }
    if (currentState == State::CollectingGold) {
      if (!TargetGoldBar()) {
        PlanCollecting();
      } else if (dev > MinDirectionDifferenceToRecalculateSqr) {
        CalculatePathToBar();
      }
    } else if (dev > MinDirectionDifferenceToRecalculateSqr) {
      CalculatePathToBase();
    }
  } else if (currentState == State::CollectingGold) {
    PlanCollecting();
  } else if (!StoreIfHome()) {
    CalculatePathToBase();
  }
  if (!HasPath()) return;

  const glm::vec3 target = points[static_cast<std::size_t>(currentPathPoint)];
  // Turn: the facing turns toward the next corner, the body follows at its own rate.
  engine::Transform* t = GetTransform();
  const glm::vec3 facing = t->Right();
  const glm::vec3 h =
      RotateTowardsHorizontal(facing, target - pos, GameConfig::Instance()->CharacterRotationSpeed() * dt * kDegToRad);
  const glm::quat wanted = engine::Transform::Euler(glm::vec3(0, YawOf(h), 0));
  const glm::quat current = t->Rotation();
  const float maxDegrees = GameConfig::Instance()->AiCharacterRotationSpeed() * dt;
  const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(current) * wanted)));
  const glm::quat turned =
      angle <= maxDegrees || angle < 1e-4f ? wanted : glm::slerp(current, wanted, maxDegrees / angle);
  if (engine::Rigidbody* rb = body.Get()) {
    rb->MoveRotation(turned);
    glm::vec3 to = target - pos;
    to.y = 0;
    const float dist = glm::length(to);
    const float stepLength = std::min(speed * dt, dist);
    rb->MovePosition(dist > 1e-6f ? pos + to / dist * stepLength : pos);
  }

  CheckStuck(pos);

  if (HorizontalDistanceSqr(pos, target) < MaxDistanceToTargetPoint) {
    if (currentPathPoint < static_cast<int>(points.size()) - 1) {
      ++currentPathPoint;
    } else if (currentState == State::CollectingGold && collectedGoldCount < MaxGold) {
      sidestepUntil = 0;
      FindNewBarTarget(true);
      PlanCollecting();
    } else if (currentState == State::ReturningToBase && !StoreIfHome()) {
      sidestepUntil = 0;
      CalculatePathToBase();
    }
  }
}

}  // namespace game
