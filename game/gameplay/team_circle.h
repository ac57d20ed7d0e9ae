#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/serialize/type_builder.h"

namespace game {

// The ring on the ground under a computer-controlled character that tells its side.
class TeamCircle final : public engine::Component {
 public:
  std::shared_ptr<engine::Texture> playerTeamCircle;
  std::shared_ptr<engine::Texture> enemyTeamCircle;
  engine::Ref<engine::SpriteRenderer> circleImage;

  void SetCircle(bool isPlayerTeam) {
    engine::SpriteRenderer* s = circleImage.Get();
    if (!s) return;
    s->SetSprite(isPlayerTeam ? playerTeamCircle : enemyTeamCircle);
    // The rings of one side draw together, under everything else that is see-through.
    s->SetSortingOrder(isPlayerTeam ? -3 : -2);
  }

  // The ring in the side's colour.
  void SetColor(engine::Color color) {
    if (engine::SpriteRenderer* s = circleImage.Get()) s->SetColor(color);
  }

  static void Describe(engine::TypeBuilder<TeamCircle>& t) {
    t.Field("playerTeamCircle", &TeamCircle::playerTeamCircle);
    t.Field("enemyTeamCircle", &TeamCircle::enemyTeamCircle);
    t.Field("circleImage", &TeamCircle::circleImage);
  }
};

}  // namespace game
