/*
 * Stores gold as bars lying on a team's base and takes them out again. AddGold places new bars
 * around a point that StoreX keeps inside the width, and RemoveGold disposes of them. Both raise
 * the shared event once per bar, after the list has changed.
 */
#include "game/gameplay/team_base.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/vfx_handler.h"

namespace game {

ClassEvent<> TeamBase::OnGoldCountChanged;

void TeamBase::Describe(engine::TypeBuilder<TeamBase>& t) {
  t.Field("boxCollider", &TeamBase::boxCollider);
  t.Field("goldVfx", &TeamBase::goldVfx);
}

// The margin at each end is the border offset plus the scatter radius. For a base at x 0, 10 wide,
// with radius 0.5, the limits are -4.4 and 4.4, so 6 becomes 4.4. The base must be wider than both
// margins together.
float TeamBase::StoreX(float x) const {
  const float r = GameConfig::Instance()->GoldOnBaseSpawnRadius();
  const engine::BoxCollider* box = boxCollider.Get();
  const engine::Transform* t = GetTransform();
  const float w = box ? box->Size().x * std::abs(box->GetTransform()->LossyScale().x) : 0.0f;
  const float b = t->Position().x;
  const float low = b - w / 2 + GoldSpawnOffsetFromBorderX + r;
  const float high = b + w / 2 - GoldSpawnOffsetFromBorderX - r;
  if (x < low) return low;
  if (x > high) return high;
  return x;
}

bool TeamBase::ContainsXZ(const glm::vec3& point) const {
  const engine::BoxCollider* box = boxCollider.Get();
  if (!box) return false;
  const engine::Transform* t = box->GetTransform();
  // Compared in the box's own space, so its rotation and scale are accounted for; points on the
  // edge count as inside.
  const glm::vec3 local = t->InverseTransformPoint(point) - box->Center();
  const glm::vec3 half = box->Size() * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z;
}

void TeamBase::AddGold(int goldCount, Character* character) {
  if (!character) return;
  const GameConfig& config = *GameConfig::Instance();
  glm::vec3 p = character->GetTransform()->Position();
  p.z = GetTransform()->Position().z;
  const float r = config.GoldOnBaseSpawnRadius();
  const glm::vec3 centre(StoreX(p.x), p.y, p.z);
  const glm::vec3 lift(0, config.GoldOnBaseSpawnOffsetY(), 0);
  engine::GameObject* parent = GetTransform()->Parent() ? GetTransform()->Parent()->GetGameObject() : nullptr;
  engine::Random& random = engine::Random::Shared();
  for (int i = 0; i < goldCount; ++i) {
    GoldBar* bar = GoldBar::Create(parent, centre + r * random.InsideUnitSphere() + lift, true);
    if (!bar) break;
    // Holder, owner and list are set before the event, so listeners see the bar fully stored.
    bar->SetHolder(this);
    bar->SetOwner(character);
    gold.Add(bar);
    OnGoldCountChanged.Raise();
  }
  VfxHandler::PlayOnce(goldVfx, nullptr, centre + lift);
}

void TeamBase::RemoveGold(GoldBar* goldBar) {
  // A bar not held here is left alone, with no disposal and no event.
  if (!gold.Remove(goldBar)) return;
  goldBar->Dispose();
  OnGoldCountChanged.Raise();
}

// Only forgets the bar: it is neither disposed of nor announced.
void TeamBase::LetGo(GoldBar* goldBar) { gold.Remove(goldBar); }

void TeamBase::Awake() { VfxHandler::Prewarm(goldVfx); }

void TeamBase::OnDestroy() { gold.ReleaseAll(); }

}  // namespace game
