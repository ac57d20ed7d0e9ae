/*
 * Fills a pile with hidden bars when it wakes and schedules a reveal for each after a random
 * delay. The pile's list holds the bars until they are removed one by one, disposed of together,
 * or untied when the pile is destroyed.
 */
#include "game/gameplay/gold_pile.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/app/scheduler.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"

namespace game {

void GoldPile::Awake() {
  const GameConfig& config = *GameConfig::Instance();
  engine::Random& random = engine::Random::Shared();
  const int count = random.Range(config.MinGoldInPileCount(), config.MaxGoldInPileCount() + 1);
  gold.Reserve(static_cast<std::size_t>(count));
  Scheduler* scheduler = Scheduler::Instance();
  for (int i = 0; i < count; ++i) {
    // Local to the pile: with a radius of 2 and an offset of 1, bars lie within 2 units of a point
    // 1 above its origin.
    const glm::vec3 at =
        config.GoldPileRadius() * random.InsideUnitSphere() + glm::vec3(0, config.GoldInPileSpawnOffsetY(), 0);
    GoldBar* bar = GoldBar::Create(GetGameObject(), at, false);
    if (!bar) return;
    bar->SetHolder(this);
    bar->GetGameObject()->SetActive(false);
    gold.Add(bar);
    const float delay = random.Range(config.MinSecondsToSpawnGold(), config.MaxSecondsToSpawnGold());
    // A Ref rather than a raw pointer, because the bar's object may be gone when the delay ends;
    // the callback tests for that.
    engine::Ref<engine::GameObject> shown(bar->GetGameObject());
    // Keyed by the bar, so each bar's reveal is its own task.
    if (scheduler)
      scheduler->CallMethodWithDelay(this,
                                     Scheduler::Callback::Lambda(this, static_cast<std::uintptr_t>(i),
                                                                 [shown] {
                                                                   if (engine::GameObject* go = shown.Get())
                                                                     go->SetActive(true);
                                                                 }),
                                     delay, false);
  }
}

void GoldPile::RemoveGold(GoldBar* goldBar) {
  if (!gold.Remove(goldBar)) return;
  goldBar->Dispose();
}

void GoldPile::OnDestroy() {
  // The reveals are scheduled with this pile as their target, so they are withdrawn before it
  // goes.
  if (Scheduler* scheduler = Scheduler::InstanceIfExist()) scheduler->UnscheduleAllMethodForTarget(this);
  // Otherwise a bar destroyed later would call LetGo on a pile that no longer exists.
  gold.ReleaseAll();
}

}  // namespace game
