// Built on its own (and under the thread sanitizer): another thread hands work to the main thread
// through the scheduler while the main thread runs frame steps and touches the same lists.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/scene.h"
#include "game/app/scheduler.h"
#include "game/util/class_state.h"

namespace game {
namespace {

TEST(SchedulerThreadTest, CallsAddedFromAnotherThreadEachRunOnceOnTheMainThread) {
  ClassState::ResetAll();
  engine::Scene scene;
  scene.SetAsActive();
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();

  constexpr int kCalls = 20000;
  static int placeholder = 0;  // the plugin bridge's shared owner
  int ran = 0;                 // touched by the main thread only
  int mainTicks = 0;
  const std::thread::id mainThread = std::this_thread::get_id();
  bool offMainThread = false;
  std::atomic<bool> done{false};

  std::thread plugin([&] {
    for (int i = 0; i < kCalls; ++i) {
      const float delay = static_cast<float>(i % 3) * 0.001f;
      scheduler->CallMethodWithDelay(&placeholder, Scheduler::Callback([&] {
        ++ran;
        offMainThread |= std::this_thread::get_id() != mainThread;
      }),
                                     delay, true);
    }
    done = true;
  });

  // Meanwhile the main thread steps frames and searches, pauses and adds to the same lists.
  int owner = 0;
  const auto tick = Scheduler::Callback::Lambda(&owner, 1, [&] { ++mainTicks; });
  long steps = 0;
  while (!done || ran < kCalls) {
    scheduler->ScheduleMethod(&owner, tick, 0.0f, false);
    scheduler->PauseAllMethodForTarget(&owner);
    scheduler->UnpauseAllMethodForTarget(&owner);
    scheduler->FrameStep(0.001f, 0.001f);
    ASSERT_LT(++steps, 10'000'000) << "the added calls never all ran";
  }
  plugin.join();
  for (int i = 0; i < 4; ++i) scheduler->FrameStep(0.001f, 0.001f);

  EXPECT_EQ(ran, kCalls) << "every call ran exactly once";
  EXPECT_FALSE(offMainThread);
  EXPECT_GT(mainTicks, 0);
  EXPECT_EQ(scheduler->ActiveCount(), 1u) << "only the repeating main-thread task is left";
}

}  // namespace
}  // namespace game
