/*
 * Draws a carried count on a fixed row of slots by swapping materials, so no bar is created or
 * destroyed as the count changes. A gain also plays a pooled sparkle, and an empty stack gives its
 * sparkles back before it is hidden.
 */
#include "game/gameplay/carried_gold_bars.h"

#include "engine/core/transform.h"
#include "game/gameplay/vfx_handler.h"

namespace game {

void CarriedGoldBars::Describe(engine::TypeBuilder<CarriedGoldBars>& t) {
  t.Field("defaultMaterial", &CarriedGoldBars::defaultMaterial);
  t.Field("transparentMaterial", &CarriedGoldBars::transparentMaterial);
  t.Field("renderers", &CarriedGoldBars::renderers);
  t.Field("goldRoot", &CarriedGoldBars::goldRoot);
  t.Field("storeGoldVfx", &CarriedGoldBars::storeGoldVfx);
}

void CarriedGoldBars::Awake() {
  VfxHandler::Prewarm(storeGoldVfx);
  sparkles.reserve(renderers.size() * SparklesPerSlot);
  // Room for the few sparkles a slot shows at once.
  for (const auto& r : renderers)
    if (engine::Renderer* slot = r.Get()) slot->GetGameObject()->ReserveChildren(SparklesPerSlot);
}

// Takes back only sparkles still set to end by themselves; the flag is cleared first, which also
// keeps a second call from handling the same one again.
void CarriedGoldBars::ReturnSparkles() {
  sparkles.clear();
  for (const auto& r : renderers)
    if (engine::Renderer* slot = r.Get()) slot->GetGameObject()->GetComponentsInChildren(sparkles, true);
  for (VfxHandler* sparkle : sparkles) {
    if (!sparkle->AutoDestroy()) continue;
    sparkle->SetAutoDestroy(false);
    sparkle->Clear();
    sparkle->Destroy();
  }
  sparkles.clear();
}

void CarriedGoldBars::UpdateCollectedGoldCount(int goldCount, bool isAdd) {
  // A hidden stack's sparkles (hidden with it, maybe already) would wait, frozen, until it shows
  // again: they go back now.
  if (goldCount == 0) ReturnSparkles();
  if (engine::GameObject* root = goldRoot.Get()) root->SetActive(goldCount != 0);
  const int slots = static_cast<int>(renderers.size());
  // Slots count from 0, so after the third bar the sparkle plays on slot 3, just above the solid
  // slots 0 to 2. A full stack has no such slot and plays none.
  if (isAdd && goldCount >= 0 && goldCount < slots) {
    if (engine::Renderer* slot = renderers[static_cast<std::size_t>(goldCount)].Get()) {
      if (VfxHandler* vfx = VfxHandler::PlayOnce(storeGoldVfx, slot->GetGameObject(), slot->GetTransform()->Position()))
        vfx->GetTransform()->SetRotation(glm::quat(1, 0, 0, 0));
    }
  }
  // Every slot is set again on each call, so the result depends only on the count, not on what was
  // shown before.
  for (int i = 0; i < slots; ++i) {
    if (engine::Renderer* r = renderers[static_cast<std::size_t>(i)].Get())
      r->SetSharedMaterial(i < goldCount ? defaultMaterial : transparentMaterial);
  }
}

}  // namespace game
