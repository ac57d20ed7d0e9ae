/*
 * Writes a score record into two texts and a crown, keeping hidden and winner state in the
 * objects' active flags. OnEnable blanks the texts, so Initialize has to come after enabling.
 */
#include "game/ui/player_scores_info.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace game {

// Looks at the whole hierarchy, so an inactive parent makes this true even after
// SetIsHidden(false). A missing root also counts as hidden.
bool PlayerScoresInfo::IsHidden() const {
  const engine::GameObject* root = rootTransform.Get();
  return !root || !root->ActiveInHierarchy();
}

void PlayerScoresInfo::SetIsHidden(bool hidden) {
  if (engine::GameObject* root = rootTransform.Get()) root->SetActive(!hidden);
}

// Uses the crown's own flag, so the answer holds while the half-row is hidden.
bool PlayerScoresInfo::IsWinner() const {
  const engine::GameObject* crown = crownTransform.Get();
  return crown && crown->ActiveSelf();
}

void PlayerScoresInfo::SetIsWinner(bool winner) {
  if (engine::GameObject* crown = crownTransform.Get()) crown->SetActive(winner);
}

void PlayerScoresInfo::Initialize(const PlayerScoresInfoDef& infoDef) {
  if (engine::Text* text = nicknameText.Get()) text->SetText(infoDef.nickname);
  if (engine::Text* text = scoreText.Get()) text->SetText(std::to_string(infoDef.score));
  SetIsWinner(infoDef.isWinner);
}

// The crown is left as it was until Initialize sets it.
void PlayerScoresInfo::OnEnable() {
  if (engine::Text* text = nicknameText.Get()) text->SetText({});
  if (engine::Text* text = scoreText.Get()) text->SetText("0");
}

void PlayerScoresInfo::Describe(engine::TypeBuilder<PlayerScoresInfo>& t) {
  t.Field("rootTransform", &PlayerScoresInfo::rootTransform);
  t.Field("nicknameText", &PlayerScoresInfo::nicknameText);
  t.Field("scoreText", &PlayerScoresInfo::scoreText);
  t.Field("crownTransform", &PlayerScoresInfo::crownTransform);
}

}  // namespace game
