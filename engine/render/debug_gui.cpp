/*
 * Keeps one font path for the whole process and works out a font size from the display.
 */
#include "engine/render/debug_gui.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::filesystem::path& FontFileSetting() {
  static std::filesystem::path file;
  return file;
}
}  // namespace

void DebugGui::SetFontFile(std::filesystem::path ttf) { FontFileSetting() = std::move(ttf); }
const std::filesystem::path& DebugGui::FontFile() { return FontFileSetting(); }

float DebugGui::FontPixelsFor(glm::ivec2 size) {
  // For 1920 x 1080 the shorter side gives 33.75, rounded to 34.
  const int shorter = std::max(1, std::min(size.x, size.y));
  return std::max(kBitmapFontPixels, std::round(static_cast<float>(shorter) / 32.0f));
}

}  // namespace engine
