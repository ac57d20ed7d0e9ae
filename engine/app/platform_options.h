#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/app/platform.h"

namespace engine {

class CommandLine;

enum class PlatformMode { Window, Offscreen, Headless };

struct PlatformOptions {
  PlatformMode mode = PlatformMode::Window;
  int width = 540;  // portrait by default; any aspect works
  int height = 960;
  bool resizable = true;
  std::string title = "Ingot";
  // Off-screen and headless frames all last this long, so runs repeat exactly.
  float frameDelta = 1.0f / 60.0f;
  // Off-screen: after frame `screenshotFrame` is drawn, it is written to this PNG.
  std::string screenshotPath;
  long long screenshotFrame = 1;
};

// The options the game's command line can set: --headless, --offscreen, --delta SECONDS,
// --width W, --height H, --screenshot FILE (off-screen; the picture of the last frame, see --frames).
void AddPlatformFlags(CommandLine& cli);
// nullopt, with the reason in `error`, on bad values. `frames` is the run's frame limit, if any.
std::optional<PlatformOptions> PlatformOptionsFrom(CommandLine& cli, std::optional<long long> frames,
                                                   std::string* error);

// The platform for the options. A window falls back to off-screen rendering when there is no
// display, and off-screen falls back to headless when there is no GL ES 3 context; each fallback is
// logged with its reason. Null only when a screenshot was asked for and nothing can draw it.
std::unique_ptr<Platform> CreatePlatform(const PlatformOptions& options);

}  // namespace engine
