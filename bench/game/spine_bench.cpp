// The application spine's hot paths: the update hub, the scheduler's frame step, content-storage
// lookups, preference flushes, a whole start-up, and showing a screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "game/app/content_storage.h"
#include "game/app/scheduler.h"
#include "game/app/updater.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/ui/gui_manager.h"
#include "game/util/class_state.h"
#include "tests/support/temp_dir.h"

namespace {

// Times the per-frame and start-up work of the game's shared services, without a window. The
// updater and scheduler benchmarks set up just the one service they need; the rest go through
// Boot, which points the game at a content directory and a temporary preferences file. The game
// keeps state in class-level instances, so each benchmark clears it with ClassState::ResetAll
// before using them. Manager is a receiver that only sums, which leaves the dispatch itself as the
// main cost.
struct Manager : game::IUpdatable {
  float total = 0;
  void CustomUpdate(float dt) override { total += dt; }
};

void BM_UpdaterDispatch(benchmark::State& state) {
  game::ClassState::ResetAll();
  // Sized once and never grown, as Updater gets pointers to the elements.
  std::vector<Manager> managers(static_cast<std::size_t>(state.range(0)));
  for (Manager& m : managers) game::Updater::Instance()->Register(&m);
  for (auto _ : state) game::Updater::Instance()->CustomUpdate(1.0f / 60);
  benchmark::DoNotOptimize(managers.front().total);
  // Cleared while managers is still alive, since those pointers would dangle after the return.
  game::ClassState::ResetAll();
}
BENCHMARK(BM_UpdaterDispatch)->Arg(6)->Arg(64);

void BM_SchedulerFrameStep(benchmark::State& state) {
  game::ClassState::ResetAll();
  engine::Scene scene;
  scene.SetAsActive();
  auto* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<game::Scheduler>();
  int owner = 0, fired = 0;
  // One owner, but a separate number i for each callback. The times are 0.001 apart: with 1000
  // entries they run from 0.5 to 1.499, which spreads them over about 60 steps of 1/60.
  for (int i = 0; i < state.range(0); ++i)
    scheduler->ScheduleMethod(
        &owner, game::Scheduler::Callback::Lambda(&owner, static_cast<std::uintptr_t>(i), [&] { ++fired; }),
        0.5f + 0.001f * static_cast<float>(i), false);
  for (auto _ : state) scheduler->FrameStep(1.0f / 60, 1.0f / 60);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_SchedulerFrameStep)->Arg(10)->Arg(100)->Arg(1000);

void BM_SchedulerDelayedCall(benchmark::State& state) {
  game::ClassState::ResetAll();
  engine::Scene scene;
  scene.SetAsActive();
  auto* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<game::Scheduler>();
  int owner = 0, fired = 0;
  // Made once, so the loop times the scheduling and firing, not the making of the callback.
  const auto callback = game::Scheduler::Callback::Lambda(&owner, 1, [&] { ++fired; });
  for (auto _ : state) {
    scheduler->CallMethodWithDelay(&owner, callback, 0.0f, false);
    scheduler->FrameStep(1.0f / 60, 1.0f / 60);  // merged and fired
  }
  scheduler->FrameStep(1.0f / 60, 1.0f / 60);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_SchedulerDelayedCall);

// The game's state on the build's content, preferences in a directory of their own, the log quiet.
struct Boot {
  struct Quiet {
    Quiet() {
      engine::Log::SetSink([](engine::LogLevel, std::string_view, const engine::Object*) {});
    }
    ~Quiet() { engine::Log::SetSink({}); }
  } quiet;
  engine::test::TempDir data;
  game::GameSession session{Options(data.Path())};

  static game::GameSessionOptions Options(const std::filesystem::path& dir) {
    game::GameSessionOptions options;
    options.content = INGOT_BENCH_CONTENT;
    options.dataDirectory = dir;
    options.readPreferences = false;
    return options;
  }
  // A start-up on the content already read, with preferences in memory (the quit flushes them), without
  // the plugin host or physics: the start scene and what it makes.
  game::GameSessionOptions Run() {
    game::GameSessionOptions options;
    options.sharedContent = &session.Content();
    options.pluginHost = "";
    options.physics = false;
    return options;
  }
};

void BM_PrefabByTypeCached(benchmark::State& state) {
  Boot boot;
  engine::Scene scene;
  auto* storage = game::ContentStorage::Instance();
  // The first lookup happens here, so the loop sees only repeated ones.
  storage->PrefabByType(game::AlwaysExistingManagerType::Game);
  for (auto _ : state) benchmark::DoNotOptimize(storage->PrefabByType(game::AlwaysExistingManagerType::Game));
}
BENCHMARK(BM_PrefabByTypeCached);

// A flush point: the game's preferences written atomically (with fsync) to the data directory.
void BM_PrefsFlush(benchmark::State& state) {
  Boot boot;
  engine::PrefsStore& prefs = boot.session.Prefs();
  prefs.SetString("application_version", "0.1.0");
  prefs.SetString("last_background_state_change_time", "-8584035714623553833");
  prefs.SetInt("is_first_launch", 0);
  prefs.SetString("player_nickname", "YOURNAME");
  prefs.SetString("LevelsManagerData", R"({"levels":[0,1,2,3,4,5],"currentLevelIndex":2})");
  for (auto _ : state) benchmark::DoNotOptimize(prefs.Save());
}
BENCHMARK(BM_PrefsFlush)->Unit(benchmark::kMicrosecond);

// From the start scene's creation to OnApplicationStarted, with the content already read once.
void BM_StartUp(benchmark::State& state) {
  Boot boot;
  for (auto _ : state) {
    game::GameSession run(boot.Run(), std::make_unique<engine::HeadlessPlatform>());
    benchmark::DoNotOptimize(run.StartSceneRoot());
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

// A screen made from its template and started showing, then destroyed again: the start screen
// over a prepared level, and the victory screen with the table of a 4 against 4 match.
void BM_ShowScreen(benchmark::State& state) {
  Boot boot;
  game::GameSession run(boot.Run(), std::make_unique<engine::HeadlessPlatform>());
  engine::Application& app = run.App();
  const auto type = static_cast<game::GuiScreenType>(state.range(0));
  if (type != game::GuiScreenType::Start) game::LevelsManager::Instance()->PlayLevel();
  for (int i = 0; i < 10; ++i) run.StepFrame();
  game::ScreenController* screens = game::GuiManager::Instance()->Screens();
  for (auto _ : state) {
    game::GuiBaseScreen* screen = screens->Show(type, false);
    benchmark::DoNotOptimize(screen);
    state.PauseTiming();
    app.GetScene().Destroy(screen->GetGameObject());
    app.GetScene().FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowScreen)
    ->Arg(static_cast<int>(game::GuiScreenType::Start))
    ->Arg(static_cast<int>(game::GuiScreenType::Victory))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
