// What a saved change costs before the running game has it (development builds), on a copy of the
// build's content: BM_SavedConfigurationReachesTheGame is the whole way of one edit, from the file
// moved into place to the loaded configuration holding the new value (the watcher lets a file settle
// for 120 ms first, so an editor's save is one change); the others are its parts: the database
// reading a level again, the level check in its own process, and the content step rendering a sound.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/assets/asset_database.h"
#include "engine/assets/live_content.h"
#include "game/devmenu/level_check_process.h"
#include "game/gameplay/game_config.h"
#include "game/startup/game_session.h"
#include "tests/support/temp_dir.h"
#include "tools/content/content_pipeline.h"

namespace {

namespace fs = std::filesystem;

struct Copy {
  engine::test::TempDir dir;
  fs::path root = dir.Path() / "content";
  Copy() { fs::copy(INGOT_BENCH_CONTENT, root, fs::copy_options::recursive); }
  void Save(const std::string& rel, const std::string& text) const {
    std::ofstream(root / (rel + ".saving"), std::ios::binary) << text;
    fs::rename(root / (rel + ".saving"), root / rel);
  }
};

game::GameSessionOptions StateOn(const fs::path& content) {
  game::GameSessionOptions options;
  options.content = content;
  return options;
}

void BM_SavedConfigurationReachesTheGame(benchmark::State& state) {
  Copy copy;
  game::GameSession session(StateOn(copy.root));
  game::GameConfig* config = game::GameConfig::Instance();
  engine::LiveContent live(session.Content(), copy.root);
  live.StartWatching();
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(copy.root / "Resources/GameConfig.asset"));
  float speed = config->characterWalkingSpeed;
  for (auto _ : state) {
    speed = speed == 4.0f ? 4.5f : 4.0f;
    j["characterWalkingSpeed"] = speed;
    const auto start = std::chrono::steady_clock::now();
    copy.Save("Resources/GameConfig.asset", j.dump(1));
    while (config->characterWalkingSpeed != speed) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      live.Poll();
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_SavedConfigurationReachesTheGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LevelReadAgain(benchmark::State& state) {
  Copy copy;
  game::GameSession session(StateOn(copy.root));
  session.Content().Load<engine::Template>("Levels/Level1");
  for (auto _ : state) {
    const engine::ReloadReport report =
        session.Content().Reload({{engine::ContentChange::Kind::Changed, "Resources/Levels/Level1.prefab"}});
    if (report.reloaded.size() != 1) state.SkipWithError("the level was not read again");
  }
}
BENCHMARK(BM_LevelReadAgain)->Unit(benchmark::kMillisecond);

void BM_LevelCheckOfOneLevel(benchmark::State& state) {
  for (auto _ : state) {
    const auto problems =
        game::LevelCheckProcess::Run(INGOT_LEVELCHECK, INGOT_BENCH_CONTENT, "Resources/Levels/Level1.prefab");
    if (!problems.empty()) state.SkipWithError(problems.front().Text().c_str());
  }
}
BENCHMARK(BM_LevelCheckOfOneLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContentStepRendersASound(benchmark::State& state) {
  engine::test::TempDir source, copy;
  fs::copy(INGOT_BENCH_SOURCE_CONTENT, source.Path(), fs::copy_options::recursive);
  tools::SyncContent(source.Path(), copy.Path());
  const std::string file = (source.Path() / "Sounds/Store.sound").string();
  std::string text;
  std::getline(std::ifstream(file), text, '\0');
  int beat = 0;
  for (auto _ : state) {
    // A new gain each time, so the WAV is written each time.
    std::ofstream(file) << text.substr(0, text.size() - 2) << ", \"gain\": 0." << (++beat % 4 + 1) << "}\n";
    const tools::ContentUpdate update = tools::UpdateContent(
        source.Path(), copy.Path(), {{engine::ContentChange::Kind::Changed, "Sounds/Store.sound"}});
    if (update.changes.size() != 1) {
      const std::string why = update.problems.empty() ? std::to_string(update.changes.size()) + " changes"
                                                      : update.problems.begin()->second.front().Text();
      state.SkipWithError(why.c_str());
    }
  }
}
BENCHMARK(BM_ContentStepRendersASound)->Unit(benchmark::kMillisecond);

}  // namespace
