// Seeded matches played headless through the game's own code, the autopilot steering, for the web
// benchmark: built natively and compiled to WebAssembly (run by node), so the two play the same
// matches and can be compared, record for record and in simulated seconds per second of one thread.
//   web_match CONTENT_DIR MATCHES SEED [LEVEL]
// Prints one line per match ("match I: <record as JSON>") and a last line with the totals.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_assets.h"
#include "tools/sim/match_runner.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: web_match CONTENT_DIR MATCHES SEED [LEVEL]\n");
    return 2;
  }
  engine::AssetDatabase content(argv[1]);
  engine::RegisterRenderAssetLoaders(content);
  engine::RegisterUiAssetLoaders(content);
  const int matches = std::atoi(argv[2]);
  const std::uint64_t seed = std::strtoull(argv[3], nullptr, 10);
  std::optional<game::LevelType> level;
  if (argc > 4) level = engine::EnumParse<game::LevelType>(argv[4]);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "ingot-web-match";
  double simulated = 0, seconds = 0;
  for (int i = 0; i < matches; ++i) {
    game::MatchSetup setup;
    setup.seed = seed + static_cast<std::uint64_t>(i);
    setup.level = level;
    std::filesystem::remove_all(data);
    const auto start = std::chrono::steady_clock::now();
    const game::MatchRecord record = game::PlayMatch(setup, content, data);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += static_cast<double>(record.frames) * setup.frameDelta;
    std::printf("match %d: %s\n", i, game::ToJson(record).c_str());
    std::fflush(stdout);
  }
  std::printf("total: %d matches, %.1f simulated s in %.2f s of one thread: %.1f simulated s per s\n", matches,
              simulated, seconds, simulated / seconds);
  return 0;
}
