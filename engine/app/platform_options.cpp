#include "engine/app/platform_options.h"

#include "engine/app/command_line.h"
#include "engine/app/headless_platform.h"
#include "engine/app/sdl_platform.h"
#include "engine/core/log.h"

namespace engine {

void AddPlatformFlags(CommandLine& cli) {
  cli.AddFlag("offscreen", "render without a window (no display needed)");
  cli.AddOption("width", "PIXELS", "width of the window or off-screen picture (default 540)");
  cli.AddOption("height", "PIXELS", "height of the window or off-screen picture (default 960)");
  cli.AddOption("screenshot", "FILE", "render off-screen and write the last frame (see --frames, default 60) as PNG");
}

std::optional<PlatformOptions> PlatformOptionsFrom(CommandLine& cli, std::optional<long long> frames,
                                                   std::string* error) {
  PlatformOptions o;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const auto width = cli.IntValue("width");
  const auto height = cli.IntValue("height");
  const auto delta = cli.FloatValue("delta");
  if (!cli.Error().empty()) return fail(cli.Error());
  if (width) {
    if (*width < 16 || *width > 8192) return fail("--width must be 16 to 8192 pixels");
    o.width = static_cast<int>(*width);
  }
  if (height) {
    if (*height < 16 || *height > 8192) return fail("--height must be 16 to 8192 pixels");
    o.height = static_cast<int>(*height);
  }
  if (delta) {
    if (!(*delta > 0 && *delta <= 1)) return fail("--delta must be more than 0 and at most 1 second");
    o.frameDelta = static_cast<float>(*delta);
  }
  if (cli.Has("headless") && (cli.Has("offscreen") || cli.Has("screenshot")))
    return fail("--headless draws nothing; it cannot go with --offscreen or --screenshot");
  if (cli.Has("headless")) {
    o.mode = PlatformMode::Headless;
  } else if (cli.Has("offscreen") || cli.Has("screenshot")) {
    o.mode = PlatformMode::Offscreen;
  }
  if (auto shot = cli.Value("screenshot")) {
    if (shot->empty()) return fail("--screenshot needs a file name");
    if (frames && *frames < 1) return fail("--screenshot needs at least one frame");
    o.screenshotPath = *shot;
    o.screenshotFrame = frames ? *frames : 60;
  }
  return o;
}

std::unique_ptr<Platform> CreatePlatform(const PlatformOptions& options) {
  if (options.mode != PlatformMode::Headless) {
    std::string why;
    if (auto p = SdlPlatform::Create(options, &why)) return p;
    if (options.mode == PlatformMode::Window) {
      Log::Warning("no window (" + why + "); rendering off-screen instead");
      PlatformOptions offscreen = options;
      offscreen.mode = PlatformMode::Offscreen;
      if (auto p = SdlPlatform::Create(offscreen, &why)) return p;
    }
    if (!options.screenshotPath.empty()) {
      Log::Error("no OpenGL ES 3 context (" + why + "); cannot write " + options.screenshotPath);
      return nullptr;
    }
    Log::Warning("no OpenGL ES 3 context (" + why + "); running headless, nothing is drawn");
  }
  return std::make_unique<HeadlessPlatform>(options.frameDelta);
}

}  // namespace engine
