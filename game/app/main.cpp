// The game executable.
#include <cstdio>
#include <memory>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/app/headless_platform.h"

int main(int argc, char** argv) {
  engine::CommandLine cli("ingot", "Ingot: a casual arena game of gold and teams.");
  cli.AddFlag("headless", "run without a window and without rendering");
  cli.AddOption("frames", "N", "quit after N frames");
  cli.AddOption("delta", "SECONDS", "frame time of a headless frame (default 1/60)");
  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "ingot: %s\n%s", cli.Error().c_str(), cli.Help().c_str());
    return 2;
  }
  if (cli.Has("help")) {
    std::printf("%s", cli.Help().c_str());
    return 0;
  }
  const auto frames = cli.IntValue("frames");
  const auto delta = cli.FloatValue("delta");
  if (!cli.Error().empty()) {
    std::fprintf(stderr, "ingot: %s\n", cli.Error().c_str());
    return 2;
  }
  if (!cli.Has("headless")) std::printf("ingot: no window yet; running headless\n");
  engine::Application::InstallTerminationHandlers();
  engine::Application app(std::make_unique<engine::HeadlessPlatform>(delta ? static_cast<float>(*delta) : 1.0f / 60));
  return app.Run(frames ? *frames : -1);
}
