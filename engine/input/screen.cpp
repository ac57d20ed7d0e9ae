/*
 * Clamps the stored size to at least 1 × 1 and reads a safe area without positive width and height
 * as the whole screen.
 */
#include "engine/input/screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(glm::ivec2 size) { size_ = glm::ivec2(std::max(size.x, 1), std::max(size.y, 1)); }

glm::vec4 Screen::SafeArea() {
  if (safeArea_.z <= 0 || safeArea_.w <= 0) return {0, 0, size_.x, size_.y};
  return safeArea_;
}

}  // namespace engine
