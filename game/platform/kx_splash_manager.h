#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/platform/splash_info.h"

namespace game {

// The splash picture that best fits the screen, and how to scale it so that it covers the screen.
class KxSplashManager {
 public:
  static constexpr const char* formatNameLoader = "loader_{0}x{1}";

  struct SplashData {
    std::shared_ptr<engine::Texture> texture;
    bool needRotate = false;
    float pixelsPerMeter = 1;    // picture pixels per screen pixel
    glm::vec2 newResolution{0};  // the picture's size on the screen, in pixels
  };

  // None (logged) when the settings list no splash. The orientation is not used.
  static std::optional<SplashData> GetSplashData(bool isUseLandscapeOrientation = false);

  // Of `infos` (sorted in place by how near their shape is to the screen's), the entry of the
  // screen's shape nearest in size; the nearest shape when none has it. None for an empty list.
  static std::optional<SplashInfo> BestFit(std::vector<SplashInfo>& infos, glm::vec2 screen);
  // "loader_1080x1920".
  static std::string FileName(const SplashInfo& info);
  // Picture pixels per screen pixel that make a picture cover the screen.
  static float CoverScale(glm::vec2 picture, glm::vec2 screen);
};

}  // namespace game
