/*
 * Fills the badge from the current level flow each time it is enabled, and switches its own object
 * off when there is no grade to show. The values are read only then, so a later change of
 * difficulty appears at the next enable.
 */
#include "game/ui/difficulty_badge.h"

#include "engine/core/game_object.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/ui/level_flow.h"

namespace game {

void DifficultyBadge::OnEnable() {
  const ILevelFlow* flow = ILevelFlow::Current();
  const DifficultyShown shown = flow ? flow->CurrentDifficulty() : DifficultyShown{};
  if (shown.of <= 0) {
    GetGameObject()->SetActive(false);
    return;
  }
  if (engine::Text* text = word.Get()) text->SetText(shown.word);
  for (std::size_t i = 0; i < pips.size(); ++i) {
    engine::Graphic* pip = pips[i].Get();
    if (!pip) continue;
    // With 3 pips of 5, places 0 to 2 are lit, 3 and 4 unlit, and 5 onwards hidden.
    const int place = static_cast<int>(i);
    pip->GetGameObject()->SetActive(place < shown.of);
    engine::Color c = place < shown.pips ? litColor : unlitColor;
    c.a = pip->GetColor().a;  // the screen's fade owns the alpha
    pip->SetColor(c);
  }
}

void DifficultyBadge::Describe(engine::TypeBuilder<DifficultyBadge>& t) {
  t.Field("word", &DifficultyBadge::word);
  t.Field("pips", &DifficultyBadge::pips);
  t.Field("litColor", &DifficultyBadge::litColor);
  t.Field("unlitColor", &DifficultyBadge::unlitColor);
}

}  // namespace game
