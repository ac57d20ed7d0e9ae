#pragma once

#include <filesystem>
#include <glm/vec2.hpp>

#include "engine/core/event.h"

namespace engine {

// The hooks of the immediate-mode debug GUI (Dear ImGui), apart from the pass that draws it, so
// that tools and the game's debug panels build without a GPU. Subscribers to OnGui make their
// ImGui:: calls while it is raised; with no subscriber no ImGui frame is made at all (no context,
// no draw, no cost). Only a platform that draws raises it.
class DebugGui {
 public:
  static inline Event<> OnGui;

  // A TrueType font for every pass, drawn at a size that suits the display: about a 36th of its
  // shorter side, so a phone's panels read like its other text (13 px at least); the widgets scale
  // with it. Empty, or a file that cannot be read (logged), keeps ImGui's own small bitmap font.
  static void SetFontFile(std::filesystem::path ttf);
  static const std::filesystem::path& FontFile();
  // The font pixel size used on a display of `size` pixels.
  static float FontPixelsFor(glm::ivec2 size);
  // ImGui's own font is 13 px; sizes of the style are made for it.
  static constexpr float kBitmapFontPixels = 13.0f;
};

}  // namespace engine
