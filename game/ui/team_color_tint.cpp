/*
 * Recolours interface graphics to suit the level in play. Apply takes one team's colour from the
 * current palette, adjusts saturation and then brightness, and paints the listed graphics, or the
 * component's own when the list is empty. With no level flow or palette, existing colours stay.
 */
#include "game/ui/team_color_tint.h"

#include <algorithm>

#include "game/gameplay/palette.h"
#include "game/ui/level_flow.h"

namespace game {

void TeamColorTint::Apply() {
  const ILevelFlow* flow = ILevelFlow::Current();
  const Palette* palette = flow ? flow->CurrentPalette() : nullptr;
  if (!palette) return;
  const engine::Color team = isPlayerTeam ? palette->PlayerColor() : palette->OpponentColor();
  const float grey = (team.r + team.g + team.b) / 3;
  // Moves a channel away from or towards the grey mean, then scales it. For 0.9, 0.3, 0.3 the mean
  // is 0.5; saturation 0.5 gives 0.7, 0.4, 0.4, and brightness 0.5 then gives 0.35, 0.2, 0.2.
  auto shade = [&](float c) { return std::clamp((grey + (c - grey) * saturation) * brightness, 0.0f, 1.0f); };
  const engine::Color rgb(shade(team.r), shade(team.g), shade(team.b), 1);
  auto paint = [&](engine::Graphic* g) {
    // Keeps the graphic's own alpha, so fades and transparency survive a repaint.
    if (g) g->SetColor(engine::Color(rgb.r, rgb.g, rgb.b, g->GetColor().a));
  };
  if (graphics.empty()) {
    paint(GetComponent<engine::Graphic>());
    return;
  }
  for (const auto& ref : graphics) paint(ref.Get());
}

void TeamColorTint::Describe(engine::TypeBuilder<TeamColorTint>& t) {
  t.Field("isPlayerTeam", &TeamColorTint::isPlayerTeam);
  t.Field("graphics", &TeamColorTint::graphics);
  t.Field("brightness", &TeamColorTint::brightness);
  t.Field("saturation", &TeamColorTint::saturation);
}

}  // namespace game
