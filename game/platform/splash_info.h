#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/serialize/type_builder.h"

namespace game {

// One splash picture size the game ships.
struct SplashInfo {
  std::string splashName;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Long side over short side; 0 for an empty size.
  float AspectRatio() const {
    const int lo = std::min(width, height), hi = std::max(width, height);
    return lo > 0 ? static_cast<float>(hi) / static_cast<float>(lo) : 0.0f;
  }

  static void Describe(engine::TypeBuilder<SplashInfo>& t) {
    t.Field("splashName", &SplashInfo::splashName);
    t.Field("width", &SplashInfo::width);
    t.Field("height", &SplashInfo::height);
  }
};

// Reference screen sizes (width x height) of common devices.
struct SplashScreenDimensions {
  struct Size {
    int width, height;
  };
  static constexpr Size iPhone4S{640, 960}, iPhone5S{640, 1136}, iPhone6S{750, 1334}, iPhone6SPlus{1080, 1920},
      iPhone6SPlusAlt{1242, 2208}, iPhoneX{1125, 2436}, iPhoneXr{828, 1792}, iPhoneXsMax{1242, 2688}, iPad{768, 1024},
      iPadRetina{1536, 2048};
};

}  // namespace game
