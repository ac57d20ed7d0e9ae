#pragma once

#include <memory>

#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/box_collider.h"
#include "engine/serialize/type_builder.h"
#include "game/gameplay/gold_holder.h"
#include "game/util/class_state.h"

namespace game {

class Character;

// One team's home: a trigger box across the field where its characters store what they carry.
// Stored bars lie on the base's centre line, level with where the carrier came in; the other
// team may take them back out.
class TeamBase final : public engine::Component, public IGoldHolder {
 public:
  static constexpr float GoldSpawnOffsetFromBorderX = 0.1f;

  // Raised after every bar added to or removed from any base.
  static ClassEvent<> OnGoldCountChanged;

  engine::Ref<engine::BoxCollider> boxCollider;
  std::shared_ptr<engine::Template> goldVfx;

  const std::vector<GoldBar*>& Gold() const override { return gold.Bars(); }
  void RemoveGold(GoldBar* goldBar) override;
  // Every bar back to the pool before the level goes, so the next level reuses them.
  void ReleaseGold() { gold.DisposeAll(); }
  void ReserveGold(std::size_t count) { gold.Reserve(count); }
  void LetGo(GoldBar* goldBar) override;
  // Stores `goldCount` new bars owned by `character`, where it entered.
  void AddGold(int goldCount, Character* character);

  // The x at which bars stored by a character at `x` are centred: kept inside the base's width.
  float StoreX(float x) const;
  // Whether a point lies inside the base's box, seen from above.
  bool ContainsXZ(const glm::vec3& point) const;

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<TeamBase>& t);

 private:
  GoldList gold;
};

}  // namespace game
