/*
 * Tries the platforms in falling order of ability and returns the first that opens, ending with
 * one that draws nothing.
 */
#include "engine/platform_sdl/create_platform.h"

#include <string>

#include "engine/app/headless_platform.h"
#include "engine/core/log.h"
#include "engine/platform_sdl/sdl_platform.h"

namespace engine {

std::unique_ptr<Platform> CreatePlatform(const PlatformOptions& options) {
  if (options.mode != PlatformMode::Headless) {
    std::string why;
    // A failed attempt leaves its reason in `why`; a second attempt overwrites it, so the later
    // messages give the latest one.
    if (auto p = SdlPlatform::Create(options, &why)) return p;
    if (options.mode == PlatformMode::Window) {
      Log::Warning("no window (" + why + "); rendering off-screen instead");
      PlatformOptions offscreen = options;
      offscreen.mode = PlatformMode::Offscreen;
      if (auto p = SdlPlatform::Create(offscreen, &why)) return p;
    }
    // Headless has no picture to save, so a requested screenshot ends in null.
    if (!options.screenshotPath.empty()) {
      Log::Error("no OpenGL ES 3 context (" + why + "); cannot write " + options.screenshotPath);
      return nullptr;
    }
    Log::Warning("no OpenGL ES 3 context (" + why + "); running headless, nothing is drawn");
  }
  return std::make_unique<HeadlessPlatform>(options.frameDelta);
}

}  // namespace engine
