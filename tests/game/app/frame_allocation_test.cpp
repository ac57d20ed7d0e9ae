// The per-frame path of the running spine (frame forwarding, the Back-key test, the scheduler step,
// the update hub) allocates nothing once started.
#include <gtest/gtest.h>

#include "game/app/updater.h"
#include "game/gameplay/game_config.h"
#include "game/startup/application_manager.h"
#include "game/startup/start_scene.h"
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
  // The spine alone: a configuration that cannot play keeps the level cycle from starting a match.
  GameConfig::Instance()->matchDurationInSeconds = 0;
  engine::ScopedLogCapture log;
  engine::Application app(std::make_unique<test::ScriptedPlatform>());
  ASSERT_NE(StartScene::Load(app.GetScene(), env.content), nullptr);
  Busy busy;
  Updater::Instance()->Register(&busy);
  // The deferred start-up work settles, and the splash shown at start has gone.
  for (int i = 0; i < 10 || (app.GetScene().Find("KxSplashScreen") && i < 600); ++i) app.RunFrame();
  ASSERT_EQ(app.GetScene().Find("KxSplashScreen"), nullptr);

  const long before = engine::test::AllocationCount();
  for (int i = 0; i < 300; ++i) app.RunFrame();
  EXPECT_EQ(engine::test::AllocationCount() - before, 0);
  EXPECT_GE(busy.calls, 300 * 2 + 240) << "the hub was called every frame, late pass and physics step";
}

}  // namespace
}  // namespace game
