#pragma once

#include <optional>

#include "engine/ui/rect.h"

namespace engine {

// What the UI knows of the screen: its size in pixels (origin bottom-left, y up, like touches), its
// density, and the safe area the platform reports (none: the whole screen is safe).
struct ScreenMetrics {
  int width = 1080;
  int height = 1920;
  float dpi = 0;  // 0: the platform cannot tell
  std::optional<Rect> safeArea;
};

}  // namespace engine
