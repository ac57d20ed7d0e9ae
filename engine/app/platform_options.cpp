/*
 * Declares the flags that shape the window or off-screen picture and turns the parsed command line
 * into a PlatformOptions. Numbers are read and range-checked first, then the mode is chosen, then
 * the screenshot settings are filled in. The first problem ends the work with its message, and a
 * value that was not given leaves the default of the struct.
 */
#include "engine/app/platform_options.h"

#include "engine/app/command_line.h"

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
  // The three reads above report a malformed number through the parser's own error, so it is
  // checked once before any value is used.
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
    // The range is negated as a whole so that NaN, which fails both comparisons, is refused too.
    if (!(*delta > 0 && *delta <= 1)) return fail("--delta must be more than 0 and at most 1 second");
    o.frameDelta = static_cast<float>(*delta);
  }
  if (cli.Has("headless") && (cli.Has("offscreen") || cli.Has("screenshot")))
    return fail("--headless draws nothing; it cannot go with --offscreen or --screenshot");
  if (cli.Has("headless")) {
    o.mode = PlatformMode::Headless;
  } else if (cli.Has("offscreen") || cli.Has("screenshot")) {
    // A screenshot implies off-screen drawing even without --offscreen; with none of these flags
    // the mode stays Window.
    o.mode = PlatformMode::Offscreen;
  }
  if (auto shot = cli.Value("screenshot")) {
    if (shot->empty()) return fail("--screenshot needs a file name");
    if (frames && *frames < 1) return fail("--screenshot needs at least one frame");
    o.screenshotPath = *shot;
    // With a limit of 200 frames the picture is of frame 200, without a limit of frame 60.
    o.screenshotFrame = frames ? *frames : 60;
  }
  return o;
}

}  // namespace engine
