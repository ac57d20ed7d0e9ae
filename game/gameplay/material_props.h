#pragma once

namespace game {

// Names of material properties the game's code sets.
struct MaterialProps {
  // The colour a renderer's material is tinted with (team colours, palettes, flashes).
  static constexpr const char* RendererColorProperty = "_MainColor";
};

}  // namespace game
