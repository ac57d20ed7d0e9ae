/*
 * Scales the alpha of a list of graphics from a recorded base. Initialize has to record that base
 * before ApplyValue changes the alphas, or a faded value would become the new maximum.
 */
#include "game/ui/opacity_cell.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/serialize/type_builder.h"

namespace game {

void OpacityCell::FillAffectedGraphics(engine::GameObject* parent) {
  if (!parent) parent = GetGameObject();
  std::vector<engine::Graphic*> found;
  parent->GetComponentsInChildren(found, true);
  affectedGraphics.assign(found.begin(), found.end());
}

void OpacityCell::Initialize() {
  if (affectedGraphics.empty()) FillAffectedGraphics();
  // Cleared so that graphics no longer listed leave no stale pointers as keys.
  initialOpacityValue.clear();
  for (const auto& ref : affectedGraphics)
    if (const engine::Graphic* g = ref.Get()) initialOpacityValue[g] = g->Alpha();
}

void OpacityCell::ApplyValue(float factor) {
  const float f = std::clamp(factor, 0.0f, 1.0f);
  for (const auto& ref : affectedGraphics) {
    engine::Graphic* g = ref.Get();
    if (!g) continue;
    auto it = initialOpacityValue.find(g);
    // A recorded alpha of 0.5 at factor 0.5 gives 0.25; a graphic added after Initialize counts as
    // 1.
    g->SetAlpha(f * (it == initialOpacityValue.end() ? 1.0f : it->second));
  }
}

void OpacityCell::Describe(engine::TypeBuilder<OpacityCell>& t) {
  t.Base<AnimatedCell>();
  t.Field("affectedGraphics", &OpacityCell::affectedGraphics);
}

}  // namespace game
