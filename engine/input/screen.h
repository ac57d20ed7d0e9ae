#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// The surface the game draws on, in pixels (the drawable, not window points). The platform sets it
// when the window is made or resized; headless runs keep the portrait default of 540 × 960.
class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int Width() { return size_.x; }
  static int Height() { return size_.y; }
  static glm::ivec2 Size() { return size_; }
  static float Aspect() { return size_.y > 0 ? static_cast<float>(size_.x) / static_cast<float>(size_.y) : 1.0f; }
  // Sizes below one pixel are clamped to one.
  static void SetSize(glm::ivec2 size);

  // The part of the screen not covered by notches and rounded corners: x, y (bottom-left), width,
  // height in pixels. The whole screen unless the platform says otherwise.
  static glm::vec4 SafeArea();
  static void SetSafeArea(glm::vec4 area) { safeArea_ = area; }
  static void ResetSafeArea() { safeArea_ = glm::vec4(0); }

 private:
  static inline glm::ivec2 size_{kDefaultWidth, kDefaultHeight};
  static inline glm::vec4 safeArea_{0};  // zero size: the whole screen
};

}  // namespace engine
