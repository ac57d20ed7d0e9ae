#pragma once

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

}  // namespace engine
