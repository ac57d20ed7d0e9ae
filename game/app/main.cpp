// The game executable.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/app/platform_options.h"

// The exit code is 2 for a bad command line or bad options, 1 when no platform could be created, 0
// after printing the help, and otherwise whatever Run returns.
int main(int argc, char** argv) {
  engine::CommandLine cli("ingot", "Ingot: a casual arena game of gold and teams.");
  cli.AddFlag("headless", "run without a window and without rendering");
  cli.AddOption("frames", "N", "quit after N frames");
  cli.AddOption("delta", "SECONDS", "frame time of a headless or off-screen frame (default 1/60)");
  engine::AddPlatformFlags(cli);
  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "ingot: %s\n%s", cli.Error().c_str(), cli.Help().c_str());
    return 2;
  }
  if (cli.Has("help")) {
    std::printf("%s", cli.Help().c_str());
    return 0;
  }
  const auto frames = cli.IntValue("frames");
  std::string error;
  const auto options = engine::PlatformOptionsFrom(cli, frames, &error);
  // Errors can arrive in two places, in the command line object or in `error`; the command line's
  // text is printed when it has one.
  if (!cli.Error().empty() || !options) {
    std::fprintf(stderr, "ingot: %s\n", cli.Error().empty() ? error.c_str() : cli.Error().c_str());
    return 2;
  }
  engine::Application::InstallTerminationHandlers();
  auto platform = engine::CreatePlatform(*options);
  if (!platform) return 1;
  engine::Application app(std::move(platform));
  // Without --frames the count is -1, which keeps it apart from an explicit 0.
  return app.Run(frames ? *frames : -1);
}
