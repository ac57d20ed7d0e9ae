/*
 * Picks the splash picture for the current screen, loads it and works out the size at which it
 * covers the screen. In GetSplashData, BestFit chooses an entry of the settings, FileName turns
 * its size into a file name, and CoverScale gives the divisor from picture pixels to the new
 * resolution.
 */
#include "game/platform/kx_splash_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/screen.h"
#include "game/platform/kx_splash_settings.h"
#include "game/platform/texture_manager.h"
#include "game/util/custom_debug.h"
#include "game/util/path_utils.h"

namespace game {

namespace {
// The tolerance is a millionth of the larger value, so 1366x768 (1.7786) does not match 16:9
// (1.7778). The fixed floor lets two zeros compare equal, which the strict < would otherwise
// refuse.
bool Approximately(float a, float b) {
  return std::abs(a - b) <
         std::max(0.000001f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::min() * 8);
}
}  // namespace

std::optional<SplashInfo> KxSplashManager::BestFit(std::vector<SplashInfo>& infos, glm::vec2 screen) {
  if (infos.empty()) return std::nullopt;
  const float longSide = std::max(screen.x, screen.y), shortSide = std::min(screen.x, screen.y);
  const float ratio = longSide / shortSide;
  // Sorts the caller's vector in place. The nearest ratio comes first and is the fallback when no
  // entry matches closely; the stable sort keeps the list order among equals.
  std::stable_sort(infos.begin(), infos.end(), [ratio](const SplashInfo& a, const SplashInfo& b) {
    return std::abs(ratio - a.AspectRatio()) < std::abs(ratio - b.AspectRatio());
  });
  const SplashInfo* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const SplashInfo& info : infos) {
    if (!Approximately(info.AspectRatio(), ratio)) continue;
    const float distance = std::abs(longSide - static_cast<float>(std::max(info.width, info.height))) +
                           std::abs(shortSide - static_cast<float>(std::min(info.width, info.height)));
    // The strict < keeps the earlier entry on a tie: for 1920x1080, both 1280x720 and 2560x1440
    // are 640 + 360 = 1000 away.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &info;
    }
  }
  return best ? *best : infos.front();
}

std::string KxSplashManager::FileName(const SplashInfo& info) {
  return fmt::format(fmt::runtime(formatNameLoader), info.width, info.height);
}

float KxSplashManager::CoverScale(glm::vec2 picture, glm::vec2 screen) {
  // The smaller of the two side ratios wins, so neither side falls short: a 2048x1024 picture on a
  // 1024x1024 screen starts at 2, its height would be 512, and s becomes 2 * 512 / 1024 = 1.
  float s = picture.x / screen.x;
  if (picture.y / s < screen.y) s = s * ((picture.y / s) / screen.y);
  return s;
}

std::optional<KxSplashManager::SplashData> KxSplashManager::GetSplashData(bool) {
  const glm::vec2 screen(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
  std::optional<SplashInfo> info = BestFit(KxSplashSettings::Instance()->SplashInfos(), {screen.y, screen.x});
  if (!info) {
    CustomDebug::LogError("KxSplashManager: KxSplashSettings lists no splash picture");
    return std::nullopt;
  }
  CustomDebug::Log(fmt::format("Loaded splash: {} : ({}, {})", info->splashName, screen.y, screen.x));
  const std::string path = PathUtils::AppendPathExtension(
      PathUtils::AppendPathComponent(
          PathUtils::AppendWwwFilePrefix(PathUtils::AppendPathComponent(
              PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), "Textures"), "Loader")),
          FileName(*info)),
      PathUtils::PNG_EXTENSION);
  SplashData data;
  data.texture = TextureManager::LoadTexture(path, false);
  const glm::vec2 picture(static_cast<float>(data.texture->Width()), static_cast<float>(data.texture->Height()));
  data.pixelsPerMeter = CoverScale(picture, screen);
  data.newResolution = picture / data.pixelsPerMeter;
  return data;
}

}  // namespace game
