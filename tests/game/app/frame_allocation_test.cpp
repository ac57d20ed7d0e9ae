// The per-frame path of the running spine (frame forwarding, the Back-key test, the scheduler step,
// the update hub) under the start screen and of a whole match allocates nothing once started.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/app/application.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/app/updater.h"
#include "game/gameplay/level.h"
#include "game/gameplay/team_base.h"
#include "game/startup/game_session.h"
#include "game/ui/gui_manager.h"
#include "game/ui/level_info_root.h"
#include "tests/game/support/game_test_env.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

struct Busy : IUpdatable, IFixedUpdatable, ILateUpdatable {
  int calls = 0;
  void CustomUpdate(float) override { ++calls; }
  void CustomFixedUpdate(float) override { ++calls; }
  void CustomLateUpdate(float) override { ++calls; }
};

TEST(FrameAllocationTest, RunningFramesAllocatesNothing) {
  test::GameTestEnv env;
  // The spine under the start screen: nobody taps its button, so no match starts.
  engine::ScopedLogCapture log;
  auto session = env.Start(std::make_unique<test::ScriptedPlatform>());
  ASSERT_EQ(session->Failure(), "");
  engine::Application& app = session->App();
  Busy busy;
  Updater::Instance()->Register(&busy);
  // The deferred start-up work and the start screen settle, and the splash shown at start has gone.
  for (int i = 0; i < 60 || (app.GetScene().Find("KxSplashScreen") && i < 600); ++i) session->StepFrame();
  ASSERT_EQ(app.GetScene().Find("KxSplashScreen"), nullptr);

  const long before = engine::test::AllocationCount();
  for (int i = 0; i < 300; ++i) session->StepFrame();
  EXPECT_EQ(engine::test::AllocationCount() - before, 0);
  EXPECT_GE(busy.calls, 300 * 2 + 240) << "the hub was called every frame, late pass and physics step";
}

// The in-game screen's per-frame work: the countdowns tick every frame and the gold counters change
// as bases fill; its texts are rebuilt only when what they show changes, and then inside the
// string's own storage, so a running match builds nothing on the heap for it.
TEST(FrameAllocationTest, TheInGameScreenUpdatesWithoutAllocating) {
  test::GameTestEnv env;
  auto session = env.Start(std::make_unique<test::ScriptedPlatform>());
  ASSERT_EQ(session->Failure(), "");
  GuiBaseScreen* screen = GuiManager::Instance()->Screens()->Show(GuiScreenType::Game, true);
  ASSERT_NE(screen, nullptr);
  auto* info = screen->GetComponent<LevelInfoRoot>();
  ASSERT_NE(info, nullptr);
  for (int i = 0; i < 60; ++i) session->StepFrame();

  // Once through every moment first: showing and hiding the timers' objects is a one-time change.
  const float dt = 1.0f / 60;
  Level::OnStartRemainingTimeChange.Raise(3.0f);
  Level::OnStartPlaying.Raise();
  Level::OnGameRemainingTimeChange.Raise(75.0f);
  Level::OnGameRemainingTimeChange.Raise(5.5f);
  TeamBase::OnGoldCountChanged.Raise();
  info->ClearInfo();

  long during = 0;
  auto count = [&](auto&& run) {
    const long before = engine::test::AllocationCount();
    run();
    during += engine::test::AllocationCount() - before;
  };
  count([&] {
    for (float t = 3; t > 0; t -= dt) Level::OnStartRemainingTimeChange.Raise(t);
  });
  Level::OnStartPlaying.Raise();
  count([&] {
    for (float t = 75; t > 6; t -= dt) {
      Level::OnGameRemainingTimeChange.Raise(t);
      TeamBase::OnGoldCountChanged.Raise();
    }
  });
  Level::OnGameRemainingTimeChange.Raise(5.85f);  // the final countdown appears
  count([&] {
    for (float t = 5.8f; t > -0.01f; t -= dt) Level::OnGameRemainingTimeChange.Raise(t);
  });
  EXPECT_EQ(during, 0);
  EXPECT_TRUE(info->IsFinishTimerActive());
  EXPECT_EQ(info->timerText->GetText(), "00:00");
}

// Whole matches played by the game itself (the autopilot at the player's character) on fixed seeds:
// once a match has run for a second, no frame up to its result allocates. Effects, bars and the
// announcer come from what was made before the start; routines, delayed calls and contacts reuse
// what earlier ones left.
TEST(FrameAllocationTest, AMatchAllocatesNothingAfterItsFirstSecond) {
  struct Case {
    LevelType level;
    std::uint64_t seed;
  };
  for (const Case& c : {Case{LevelType::Level1, 1}, Case{LevelType::Level4, 5}, Case{LevelType::Level6, 9}}) {
    SCOPED_TRACE(engine::EnumName(c.level));
    test::GameTestEnv env;
    // As a player's build runs: a development build's diagnostic lines are made as they are written.
    engine::Log::SetDevelopmentBuild(false);
    GameSessionOptions options = env.RunOptions();
    options.seed = c.seed;
    options.autoplay = true;
    options.firstLevel = c.level;
    options.selfRunning = true;
    // The native services as the game on a desktop has them (vibrations included), not a recorder.
    options.pluginHost = "desktop";
    bool started = false, finished = false;
    options.beforeStart = [&](GameSession&) {
      Level::OnStartPlaying += engine::Delegate<void()>::Lambda(&started, 1, [&] { started = true; });
      Level::OnFinish += engine::Delegate<void()>::Lambda(&finished, 2, [&] { finished = true; });
    };
    auto session = env.Start(std::make_unique<test::ScriptedPlatform>(), std::move(options));
    ASSERT_EQ(session->Failure(), "");
    for (int i = 0; i < 60 * 30 && !started; ++i) session->StepFrame();
    ASSERT_TRUE(started);
    for (int i = 0; i < 60; ++i) session->StepFrame();

    long allocations = 0;
    int frames = 0, firstFrame = -1;
    // INGOT_TRACE_ALLOCATIONS=1 writes where each one comes from to standard error.
    engine::test::TraceAllocations(std::getenv("INGOT_TRACE_ALLOCATIONS") != nullptr);
    while (!finished && frames < 60 * 300) {
      const long before = engine::test::AllocationCount();
      session->StepFrame();
      const long made = engine::test::AllocationCount() - before;
      if (finished) break;  // the result's frame shows new things
      ++frames;
      allocations += made;
      if (made > 0 && firstFrame < 0) firstFrame = frames;
    }
    engine::test::TraceAllocations(false);
    EXPECT_TRUE(finished);
    EXPECT_GT(frames, 60 * 30) << "a match of some length";
    EXPECT_EQ(allocations, 0) << "first in frame " << firstFrame << " after the first second, of " << frames;
  }
}

}  // namespace
}  // namespace game
