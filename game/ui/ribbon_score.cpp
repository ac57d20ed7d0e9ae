/*
 * Writes a team's total as text. Enabling writes 0, so SetScore has to follow it.
 */
#include "game/ui/ribbon_score.h"

#include <string>

#include "engine/ui/text.h"

namespace game {

void RibbonScore::SetScore(int score) {
  if (engine::Text* text = scoreText.Get()) text->SetText(std::to_string(score));
}

void RibbonScore::OnEnable() { SetScore(0); }

void RibbonScore::Describe(engine::TypeBuilder<RibbonScore>& t) { t.Field("scoreText", &RibbonScore::scoreText); }

}  // namespace game
