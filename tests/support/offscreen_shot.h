#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/platform_options.h"
#include "engine/platform_sdl/sdl_platform.h"

namespace engine::test {

// The off-screen platform that writes the picture of frame `frame` to `file`; null with the reason
// when there is no GL ES 3 context.
inline std::unique_ptr<SdlPlatform> OffscreenShot(const std::filesystem::path& file, long long frame,
                                                  std::string* why) {
  PlatformOptions o;
  o.mode = PlatformMode::Offscreen;
  o.screenshotPath = file.string();
  o.screenshotFrame = frame;
  return SdlPlatform::Create(o, why);
}

}  // namespace engine::test
