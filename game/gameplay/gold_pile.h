#pragma once

#include "engine/core/component.h"
#include "engine/serialize/type_builder.h"
#include "game/gameplay/gold_holder.h"

namespace game {

// A spot of the field where bars appear one by one. All of a pile's bars exist (hidden) from the
// moment the level is created, so they count for the match's total and for the AI from the start;
// each shows itself after its own random delay.
class GoldPile final : public engine::Component, public IGoldHolder {
 public:
  const std::vector<GoldBar*>& Gold() const override { return gold.Bars(); }
  void RemoveGold(GoldBar* goldBar) override;
  // Every bar back to the pool before the level goes, so the next level reuses them.
  void ReleaseGold() { gold.DisposeAll(); }
  void LetGo(GoldBar* goldBar) override { gold.Remove(goldBar); }

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<GoldPile>&) {}

 private:
  GoldList gold;
};

}  // namespace game
