// Built on its own (and under the thread sanitizer): another thread hands work to the main thread
// through the scheduler while the main thread runs frame steps and touches the same lists, and the
// plugin's callbacks take the same road.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/java/recording_bridge.h"
#include "game/app/scheduler.h"
#include "game/platform/kx_android_java_callback.h"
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

// The plugin holds a proxy (here the recording host, as a test of the game's plugin calls would) and
// calls it from its own threads, as fast as the main thread takes the calls, while the main thread
// steps frames: every call runs once, on the main thread, in the order each plugin thread made them.
TEST(SchedulerThreadTest, PluginCallbacksFromOtherThreadsRunOnTheMainThread) {
  ClassState::ResetAll();
  engine::Scene scene;
  scene.SetAsActive();
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  engine::RecordingBridge plugin;
  constexpr int kThreads = 2, kCalls = 3000;
  std::vector<std::vector<int>> order(kThreads);  // main thread only
  const std::thread::id mainThread = std::this_thread::get_id();
  bool offMainThread = false;
  std::atomic<int> sent{0}, delivered{0};
  auto cls = plugin.FindClass("com.kxcorekit.KxNetworkReachability.KxNetworkReachability");
  plugin.CallStatic(
      *cls, "KxNetworkReachabilityInit",
      engine::JavaArgs{KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void(int, bool)>([&](int value, bool) {
        order[static_cast<std::size_t>(value / kCalls)].push_back(value % kCalls);
        offMainThread |= std::this_thread::get_id() != mainThread;
        ++delivered;
      }))});
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      auto proxy = plugin.ProxyArgument("KxNetworkReachabilityInit", 0);
      for (int i = 0; i < kCalls; ++i) {
        // Well within the hand-off's bound: these calls are all meant to arrive.
        while (sent - delivered >= static_cast<int>(Scheduler::kMaxWaitingCalls / 4)) std::this_thread::yield();
        ++sent;
        proxy->OnCallback(engine::JavaArgs{t * kCalls + i, true});
      }
      ++finished;
    });
  std::size_t ran = 0;
  for (long steps = 0; finished < kThreads || ran < kThreads * kCalls; ++steps) {
    scheduler->FrameStep(0.001f, 0.001f);
    ran = order[0].size() + order[1].size();
    ASSERT_LT(steps, 10'000'000) << "the callbacks never all ran";
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(offMainThread);
  for (const auto& o : order) {
    ASSERT_EQ(o.size(), static_cast<std::size_t>(kCalls));
    EXPECT_TRUE(std::is_sorted(o.begin(), o.end())) << "in the order the plugin thread called";
  }
}

// A plugin thread that goes on calling while the scheduler goes away: its calls are never handed to a
// scheduler being destroyed; those made after wait, bounded, for the next scheduler.
TEST(SchedulerThreadTest, PluginCallbacksDuringTheSchedulersDestructionWaitForTheNextScheduler) {
  ClassState::ResetAll();
  engine::Scene scene;
  scene.SetAsActive();
  engine::GameObject* go = scene.CreateGameObject("Scheduler");
  Scheduler* scheduler = go->AddComponent<Scheduler>();
  std::atomic<int> ran{0};
  auto proxy = KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void()>([&] { ++ran; }));
  engine::Log::SetSink([](engine::LogLevel, std::string_view, const engine::Object*) {});
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::thread pluginThread([&] {
    while (!stop) {
      proxy->OnCallback({});
      ++calls;
    }
  });
  for (long steps = 0; ran == 0; ++steps) {
    scheduler->FrameStep(0.001f, 0.001f);
    ASSERT_LT(steps, 10'000'000);
  }
  scene.Destroy(go);
  scene.FlushDestroyed();
  // The plugin thread must really call while no scheduler exists, however the threads are scheduled.
  const long callsAtDestruction = calls;
  while (calls < callsAtDestruction + 100) std::this_thread::yield();
  stop = true;
  pluginThread.join();
  engine::Log::SetSink({});
  EXPECT_GT(ran.load(), 0);
  const int before = ran;
  Scheduler* next = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  next->FrameStep(0.001f, 0.001f);
  EXPECT_GT(ran.load(), before) << "what waited runs on the next scheduler";
  EXPECT_LE(ran.load() - before, static_cast<int>(Scheduler::kMaxWaitingCalls));
}

// A plugin thread that calls back far faster than frames come (a million times a second) neither
// grows the game without end nor waits for the main thread: calls beyond the bound are dropped, and
// the main thread says how many.
TEST(SchedulerThreadTest, AFloodingPluginThreadWaitsInABoundedQueueAndNeverBlocks) {
  ClassState::ResetAll();
  engine::Scene scene;
  scene.SetAsActive();
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  int ran = 0;  // main thread only
  auto proxy = KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void(int)>([&](int) { ++ran; }));
  constexpr int kCalls = 200000;
  std::thread flood([&] {
    for (int i = 0; i < kCalls; ++i) proxy->OnCallback(engine::JavaArgs{i});
  });
  flood.join();  // done without a single frame step: nothing blocked it
  engine::ScopedLogCapture log;
  scheduler->FrameStep(0.001f, 0.001f);
  scheduler->FrameStep(0.001f, 0.001f);
  EXPECT_GT(ran, 0);
  EXPECT_LE(ran, static_cast<int>(Scheduler::kMaxWaitingCalls)) << "waiting calls are bounded";
  EXPECT_EQ(log.Count(std::to_string(kCalls - ran) + " plugin callbacks dropped"), 1) << "counted in one line";
  // Once the queue has room again, calls get through as before.
  std::thread([&] { proxy->OnCallback(engine::JavaArgs{1}); }).join();
  const int before = ran;
  scheduler->FrameStep(0.001f, 0.001f);
  EXPECT_EQ(ran, before + 1);
}

// The application subscribes to visibility reports before its scheduler exists; a report that a
// plugin thread sends in between is kept for the scheduler, not dropped.
TEST(SchedulerThreadTest, AReportSentBeforeTheSchedulerExistsIsKept) {
  ClassState::ResetAll();
  std::vector<bool> heard;  // main thread only
  auto proxy = KxAndroidJavaCallback::ProxyCallback(
      engine::Delegate<void(bool)>([&](bool visible) { heard.push_back(visible); }));
  std::thread([&] { proxy->OnCallback(engine::JavaArgs{false}); }).join();
  engine::Scene scene;
  scene.SetAsActive();
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  scheduler->FrameStep(0.001f, 0.001f);
  EXPECT_EQ(heard, std::vector<bool>{false});
}

}  // namespace
}  // namespace game
