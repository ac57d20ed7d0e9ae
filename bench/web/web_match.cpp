// Seeded matches played headless through the game's own code, the autopilot steering, for the web
// benchmark: built natively and compiled to WebAssembly (run by node), so the two play the same
// matches and can be compared, record for record and in simulated seconds per second of one thread.
//   web_match CONTENT_DIR MATCHES SEED [LEVEL [--trace]]
// Prints one line per match ("match I: <record as JSON>") and a last line with the totals. --trace
// also prints the hash of every character's and bar's position every 10th physics step, to find
// where two builds' matches part.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/app/application.h"
#include "engine/assets/asset_database.h"
#include "engine/core/delegate.h"
#include "engine/core/enum_names.h"
#include "engine/core/transform.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_assets.h"
#include "game/gameplay/character.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/progression/levels_manager.h"
#include "game/startup/replay_file.h"
#include "tools/sim/match_runner.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
// The CPU time spent so far: this thread's natively; in node the process's (the module runs on its
// one thread, beside V8's own compiler and collector threads).
double CpuSeconds() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_DOUBLE({
    const u = process.cpuUsage();
    return (u.user + u.system) / 1e6;
  });
#else
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
#endif
}

// Every character's and pile bar's position, exactly (for --trace's first step).
void DumpPositions() {
  game::LevelsManager* levels = game::LevelsManager::InstanceIfExist();
  game::Level* level = levels ? levels->CurrentLevel() : nullptr;
  if (!level) return;
  auto put = [](const char* what, const glm::vec3& p) { std::printf("  %s %a %a %a\n", what, p.x, p.y, p.z); };
  for (const auto* team : {&level->PlayerTeamCharacters(), &level->EnemyTeamCharacters()})
    for (const game::Character* c : *team) put(c->Nickname().c_str(), c->GetTransform()->Position());
  for (const auto& pile : level->goldPiles)
    for (const game::GoldBar* bar : pile.Get()->Gold()) put("bar", bar->GetTransform()->Position());
}
}  // namespace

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
  const bool trace = argc > 5 && std::string(argv[5]) == "--trace";
  long long steps = 0;
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "ingot-web-match";
  double simulated = 0, seconds = 0, cpu = 0;
  for (int i = 0; i < matches; ++i) {
    game::MatchSetup setup;
    setup.seed = seed + static_cast<std::uint64_t>(i);
    setup.level = level;
    if (trace)
      setup.tune = [&steps](game::GameConfig&) {
        engine::Application::Current()->Loop().OnPhysicsStep +=
            engine::Delegate<void(float)>::Lambda(&steps, 1, [&steps](float) {
              if (++steps == 1) DumpPositions();
              if (steps % 10 == 0) std::printf("step %lld %s\n", steps, game::ReplayEnd::Capture(steps).hash.c_str());
            });
      };
    std::filesystem::remove_all(data);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    const game::MatchRecord record = game::PlayMatch(setup, content, data);
    cpu += CpuSeconds() - cpuStart;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += static_cast<double>(record.frames) * setup.frameDelta;
    std::printf("match %d: %s\n", i, game::ToJson(record).c_str());
    std::fflush(stdout);
  }
  std::printf(
      "total: %d matches, %.1f simulated s in %.2f s of one thread (%.2f s of CPU): %.1f simulated s per s, "
      "%.1f per CPU s\n",
      matches, simulated, seconds, cpu, simulated / seconds, simulated / cpu);
  return 0;
}
