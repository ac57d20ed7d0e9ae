// The per-frame path of the running spine (frame forwarding, the Back-key test, the scheduler step,
// the update hub) allocates nothing once started.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/app/application_manager.h"
#include "game/app/start_scene.h"
#include "game/app/updater.h"
#include "tests/game/support/game_test_env.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// These deletes pair with the operator new above, which takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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
  engine::Application app(std::make_unique<test::ScriptedPlatform>());
  ASSERT_NE(StartScene::Load(app.GetScene(), env.content), nullptr);
  Busy busy;
  Updater::Instance()->Register(&busy);
  for (int i = 0; i < 10; ++i) app.RunFrame();  // the deferred start-up work settles

  const long before = allocations.load();
  for (int i = 0; i < 300; ++i) app.RunFrame();
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GE(busy.calls, 300 * 2 + 240) << "the hub was called every frame, late pass and physics step";
}

}  // namespace
}  // namespace game
