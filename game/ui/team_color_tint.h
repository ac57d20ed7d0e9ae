#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/graphic.h"

namespace game {

// Paints interface graphics in a team's colour from the palette of the level in play, so bars,
// ribbons and columns match the characters on the field whatever palette the level drew.
class TeamColorTint final : public engine::Component {
 public:
  // Designer data.
  bool isPlayerTeam = true;
  std::vector<engine::Ref<engine::Graphic>> graphics;  // this object's graphic when empty
  float brightness = 1;  // 1 the team colour; below darker (edges, shadows), above lighter
  float saturation = 1;  // 1 the team colour; 0 grey

  // Applies the current palette now (it is applied whenever the object is enabled).
  void Apply();

  void OnEnable() override { Apply(); }

  static void Describe(engine::TypeBuilder<TeamColorTint>& t);
};

}  // namespace game
