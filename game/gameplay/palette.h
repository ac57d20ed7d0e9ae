/*
 * Carries the colours and shading textures of one level as a data asset. The members start with
 * built-in colours, Describe registers them by name with the type builder, and other code can read
 * them through the const getters.
 */
#pragma once

#include <memory>

#include "engine/assets/scriptable_object.h"
#include "engine/core/color.h"
#include "engine/render/texture.h"
#include "engine/serialize/type_builder.h"

namespace game {

// The colours of one level: the playfield's two surfaces, the two teams, and the teams' shading
// ramps.
class Palette final : public engine::ScriptableObject {
 public:
  engine::Color playFieldBackgroundColor = engine::Color(0.55f, 0.75f, 0.62f);
  engine::Color playFieldMainColor = engine::Color(0.72f, 0.90f, 0.78f);
  engine::Color playerColor = engine::Color(0.25f, 0.52f, 1.0f);
  engine::Color opponentColor = engine::Color(1.0f, 0.33f, 0.38f);
  // Both textures start null, unlike the colours, so a palette left unfilled hands out empty
  // pointers.
  std::shared_ptr<engine::Texture> alliesDiffuse;
  std::shared_ptr<engine::Texture> opponentsDiffuse;

  engine::Color PlayFieldBackgroundColor() const { return playFieldBackgroundColor; }
  engine::Color PlayFieldMainColor() const { return playFieldMainColor; }
  engine::Color PlayerColor() const { return playerColor; }
  engine::Color OpponentColor() const { return opponentColor; }
  // Returned by reference, which spares a reference-count change; copy the pointer to keep the
  // texture beyond the palette's life.
  const std::shared_ptr<engine::Texture>& AlliesDiffuse() const { return alliesDiffuse; }
  const std::shared_ptr<engine::Texture>& OpponentsDiffuse() const { return opponentsDiffuse; }

  static void Describe(engine::TypeBuilder<Palette>& t) {
    t.Field("playFieldBackgroundColor", &Palette::playFieldBackgroundColor);
    t.Field("playFieldMainColor", &Palette::playFieldMainColor);
    t.Field("playerColor", &Palette::playerColor);
    t.Field("opponentColor", &Palette::opponentColor);
    t.Field("alliesDiffuse", &Palette::alliesDiffuse);
    t.Field("opponentsDiffuse", &Palette::opponentsDiffuse);
  }
};

}  // namespace game
