// Callbacks from the plugin: the twelve forms, values that do not fit, and the way every callback
// reaches the main thread.
#include "game/platform/kx_android_callback.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/app/scheduler.h"
#include "game/platform/kx_android_java_callback.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

using engine::JavaArgs;
using engine::JavaValue;
using S = std::string;

// A comma goes in front of a part only when something was written before it: "a" and "b" give
// "a,b".
std::string Text(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}
std::string V(const std::string& s) { return s; }
std::string V(int i) { return std::to_string(i); }
// A bool matches this overload exactly, so it is written as a word and cannot be mistaken for the
// int form's 1.
std::string V(bool b) { return b ? "true" : "false"; }

// A proxy of the form (A...) that writes what it was called with into `out`.
template <class... A>
std::shared_ptr<engine::JavaProxy> Writer(std::string* out, float time = -1) {
  // Each call replaces the text, so the tests clear it to tell a new call from an old result. The
  // parentheses make even a call without values visible: "()" differs from the empty text of a
  // callback that never ran. The string must outlive the proxy, which holds a plain pointer to it.
  return KxAndroidJavaCallback::ProxyCallback(
      engine::Delegate<void(A...)>([out](A... values) { *out = "(" + Text({V(values)...}) + ")"; }), time);
}

class KxAndroidCallbackTest : public ::testing::Test {
 protected:
  // Not part of the fixture's setup, so that a test can also run without a Scheduler.
  // DontDestroyOnLoad keeps the object, and with it the scheduler pointer, valid when a test
  // unloads the scene.
  void StartScheduler() {
    scene.SetAsActive();
    GameObject* go = scene.CreateGameObject("Scheduler");
    scene.DontDestroyOnLoad(go);
    scheduler = go->AddComponent<Scheduler>();
  }
  using GameObject = engine::GameObject;
  test::GameTestEnv env;
  engine::Scene scene;
  Scheduler* scheduler = nullptr;
};

TEST_F(KxAndroidCallbackTest, EachOfTheTwelveFormsHandsItsValuesInOrder) {
  struct Case {
    std::shared_ptr<engine::JavaProxy> proxy;
    JavaArgs args;
    const char* expected;
  };
  std::string out;
  const Case cases[] = {
      {Writer<>(&out), {}, "()"},
      {Writer<S>(&out), {"m"}, "(m)"},
      {Writer<S, bool>(&out), {"m", true}, "(m,true)"},
      {Writer<S, int>(&out), {"m", 4}, "(m,4)"},
      {Writer<S, S>(&out), {"a", "b"}, "(a,b)"},
      {Writer<S, S, bool, bool>(&out), {"a", "b", true, false}, "(a,b,true,false)"},
      {Writer<bool>(&out), {true}, "(true)"},
      {Writer<int>(&out), {8}, "(8)"},
      {Writer<S, S, S, int>(&out), {"a", "b", "c", 9}, "(a,b,c,9)"},
      {Writer<S, S, int>(&out), {"a", "b", 10}, "(a,b,10)"},
      {Writer<S, S, int, int>(&out), {"a", "b", 11, 12}, "(a,b,11,12)"},
      {Writer<int, bool>(&out), {12, true}, "(12,true)"},
  };
  for (const Case& c : cases) {
    out.clear();
    c.proxy->OnCallback(c.args);
    EXPECT_EQ(out, c.expected) << "runs at once on the main thread";
  }
  // A null string from the plugin is an empty one.
  out.clear();
  Writer<S>(&out)->OnCallback(JavaArgs{JavaValue::Null(engine::JavaKind::String)});
  EXPECT_EQ(out, "()");
}

TEST_F(KxAndroidCallbackTest, ValuesThatDoNotFitAreLoggedAndTheCallbackDoesNotRun) {
  std::string out;
  auto proxy = Writer<S, bool>(&out);
  engine::ScopedLogCapture log;
  // Three ways not to fit: a value too few, a wrong kind in second place, and the right kinds in
  // the wrong order. Each logs one error, and the quoted message belongs to the middle one.
  proxy->OnCallback(JavaArgs{"m"});
  proxy->OnCallback(JavaArgs{"m", 3});
  proxy->OnCallback(JavaArgs{true, "m"});
  EXPECT_EQ(out, "");
  EXPECT_EQ(log.Count("takes (String, boolean), the plugin sent (String, int): ignored"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  // A null callback is accepted, and its calls do nothing.
  auto empty = KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void(int)>());
  log.Clear();
  // With no delegate behind the proxy, neither a fitting value nor one of the wrong kind is worth
  // a log line.
  empty->OnCallback(JavaArgs{1});
  empty->OnCallback(JavaArgs{"x"});
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(KxAndroidCallbackTest, ACallFromAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
  StartScheduler();
  std::thread::id ranOn;
  int runs = 0;
  auto proxy = KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void(int)>([&](int) {
    ranOn = std::this_thread::get_id();
    ++runs;
  }));
  std::thread plugin([&] { proxy->OnCallback(JavaArgs{1}); });
  // After the join OnCallback has certainly returned, so a count of 0 shows that the call was
  // queued and not merely late. It also lets a plain int serve as the counter.
  plugin.join();
  EXPECT_EQ(runs, 0) << "not on the plugin's thread";
  scheduler->FrameStep(0.016f, 0.016f);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  scheduler->FrameStep(0.016f, 0.016f);
  EXPECT_EQ(runs, 1) << "once";
}

TEST_F(KxAndroidCallbackTest, ADelayRunsInRealTimeAlsoWhenTheGameIsFrozenAndSurvivesASceneChange) {
  StartScheduler();
  std::string out;
  auto proxy = Writer<S>(&out, 0.5f);
  // A call from the main thread waits as well when the proxy has a delay.
  proxy->OnCallback(JavaArgs{"late"});
  scene.UnloadScene();
  // Carries out the destruction that the unload asked for, so the frames below run after the
  // scene's other objects are gone.
  scene.FlushDestroyed();
  // The first argument is game time, held at 0 as in a frozen game, and the second is real time.
  // 0.25 + 0.2 = 0.45 s stays below the delay of 0.5 s; the third frame brings it to 0.55 s, and
  // the callback runs.
  scheduler->FrameStep(0.0f, 0.25f);
  scheduler->FrameStep(0.0f, 0.2f);
  EXPECT_EQ(out, "") << "0.45 s of real time";
  scheduler->FrameStep(0.0f, 0.1f);
  EXPECT_EQ(out, "(late)");
}

TEST_F(KxAndroidCallbackTest, WithoutASchedulerACallFromAnotherThreadWaitsForTheScheduler) {
  int runs = 0;
  auto proxy = KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void()>([&] { ++runs; }));
  std::thread plugin([&] { proxy->OnCallback({}); });
  plugin.join();
  EXPECT_EQ(runs, 0);
  // The main-thread call runs ahead of the one already waiting, so calls from different threads do
  // not keep their order.
  proxy->OnCallback({});
  EXPECT_EQ(runs, 1) << "on the main thread it runs at once";
  StartScheduler();
  // The Scheduler was created after the call was queued, yet its first frame delivers it: the
  // queue does not depend on a Scheduler existing when a call comes in.
  scheduler->FrameStep(0.016f, 0.016f);
  EXPECT_EQ(runs, 2) << "the call from the other thread ran once the scheduler came";
}

}  // namespace
}  // namespace game
