/*
 * Runs an application on a headless platform and checks its notices, frame limit and teardown
 * order, then checks a command-line parser. Components and event handlers log what reaches them,
 * and the tests compare the logs after a few calls or frames. The teardown test reads its result
 * from a report on its own stack, since the component that fills it dies with the scene. The
 * parser tests call Parse repeatedly on one object, so values left over from an earlier call would
 * show.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>

#include "engine/app/command_line.h"
#include "engine/app/headless_platform.h"

namespace engine {
namespace {

class NoticeListener : public Component {
 public:
  std::vector<std::string> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST(ApplicationTest, NoticesReachComponentsAndEventsOnce) {
  Application app(std::make_unique<HeadlessPlatform>());
  EXPECT_EQ(Application::Current(), &app);
  EXPECT_EQ(Scene::Active(), &app.GetScene());
  auto* l = app.GetScene().CreateGameObject("l")->AddComponent<NoticeListener>();
  int pauses = 0, lowMemory = 0, quitting = 0;
  app.OnPause += Delegate<void(bool)>::Lambda(&pauses, 0, [&](bool) { ++pauses; });
  app.OnLowMemory += Delegate<void()>::Lambda(&lowMemory, 0, [&] { ++lowMemory; });
  app.OnQuitting += Delegate<void()>::Lambda(&quitting, 0, [&] { ++quitting; });
  app.NotifyPause(true);
  // Three pause calls make two changes: true, a repeat that is dropped, then false. So pauses ends
  // at 2 and the log holds one "pause" and one "resume".
  app.NotifyPause(true);
  app.NotifyFocus(false);
  app.NotifyPause(false);
  app.NotifyLowMemory();
  EXPECT_EQ(pauses, 2) << "a repeated pause is not a change";
  EXPECT_EQ(lowMemory, 1);
  app.Quit();
  // Run gets no frame limit and returns because Quit came first. The DeliverQuit after it must add
  // nothing: the handler count stays 1.
  EXPECT_EQ(app.Run(), 0);
  app.DeliverQuit();
  EXPECT_EQ(quitting, 1);
  EXPECT_EQ(l->seen, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
}

TEST(ApplicationTest, RunStopsAfterTheFrameLimit) {
  Application app(std::make_unique<HeadlessPlatform>(0.05f));
  // 20 frames of 0.05 s add up to the 1.0 s expected below.
  EXPECT_EQ(app.Run(20), 0);
  EXPECT_EQ(app.GetScene().GetTime().FrameCount(), 20);
  EXPECT_NEAR(app.GetScene().GetTime().TimeSinceStart(), 1.0, 1e-5);
  EXPECT_FALSE(app.Version().empty());
}

// What a loop listener saw, kept where the test reads it once the scene is gone.
struct ListenerReport {
  bool destroyedWithItsApplication = false;
  // Starts at a value the test does not expect, so an OnDestroy that did not run fails the
  // comparison.
  std::size_t listenersLeft = 99;
  int frames = 0;
};

// Listens to the frame loop while enabled, as a tween runner or a debug overlay does, and leaves it
// with no guard when it goes.
class LoopListener : public Component {
 public:
  // Set after AddComponent returns, so OnEnable must not touch it.
  ListenerReport* report = nullptr;
  Application* app = nullptr;
  void OnEnable() override {
    app = Application::Current();
    app->Loop().OnRender += Delegate<void()>(this, &LoopListener::Frame);
  }
  // Nothing is kept from the subscription: a delegate built again from the same object and method
  // has to match the one added.
  void OnDisable() override { app->Loop().OnRender -= Delegate<void()>(this, &LoopListener::Frame); }
  void OnDestroy() override {
    report->destroyedWithItsApplication = Application::Current() == app;
    report->listenersLeft = app->Loop().OnRender.Count();
  }
  void Frame() { ++report->frames; }
};

TEST(ApplicationTest, TheSceneGoesBeforeTheLoopAndTheServicesItsObjectsUse) {
  ListenerReport report;
  auto app = std::make_unique<Application>(std::make_unique<HeadlessPlatform>());
  // A baseline, so the checks hold whatever else already listens to the loop.
  const std::size_t before = app->Loop().OnRender.Count();
  app->GetScene().CreateGameObject("listener")->AddComponent<LoopListener>()->report = &report;
  EXPECT_EQ(app->Run(3), 0);
  EXPECT_EQ(app->Loop().OnRender.Count(), before + 1);
  app.reset();
  EXPECT_TRUE(report.destroyedWithItsApplication) << "OnDestroy ran after the application had gone";
  EXPECT_EQ(report.listenersLeft, before) << "the listener left a live loop";
  EXPECT_EQ(report.frames, 3);
}

TEST(CommandLineTest, ParsesFlagsAndOptionsAndRejectsTheRest) {
  CommandLine cli("ingot");
  cli.AddFlag("headless", "no window");
  cli.AddOption("frames", "N", "frame limit");
  ASSERT_TRUE(cli.Parse({"--headless", "--frames", "12"}));
  EXPECT_TRUE(cli.Has("headless"));
  EXPECT_EQ(cli.IntValue("frames"), 12);
  ASSERT_TRUE(cli.Parse({"--frames=7"}));
  // Parse starts afresh: the flag from the first call is gone.
  EXPECT_FALSE(cli.Has("headless"));
  EXPECT_EQ(cli.IntValue("frames"), 7);
  struct Bad {
    std::vector<std::string> args;
    const char* error;
  };
  for (const Bad& b : {Bad{{"--nope"}, "unknown option --nope"}, Bad{{"--frames"}, "needs a value"},
                       Bad{{"loose"}, "unexpected argument"}, Bad{{"--headless=1"}, "takes no value"}}) {
    EXPECT_FALSE(cli.Parse(b.args));
    EXPECT_NE(cli.Error().find(b.error), std::string::npos) << cli.Error();
  }
  // Parse accepts "ten"; the number is checked when IntValue reads it, which then sets the error.
  ASSERT_TRUE(cli.Parse({"--frames", "ten"}));
  EXPECT_EQ(cli.IntValue("frames"), std::nullopt);
  EXPECT_NE(cli.Error().find("expects an integer"), std::string::npos);
  EXPECT_NE(cli.Help().find("--frames N"), std::string::npos);
}

TEST(CommandLineTest, ARepeatedOptionKeepsEveryValueInOrder) {
  CommandLine cli("ingot");
  cli.AddRepeatedOption("set", "Type.field=value", "a designer value");
  cli.AddOption("seed", "S", "seed");
  // "--set=C.d=[1, 2]" is cut at its first equals sign, so the value keeps its own. The plain
  // option given twice keeps the last, 4.
  ASSERT_TRUE(cli.Parse({"--set", "A.b=1", "--seed", "3", "--set=C.d=[1, 2]", "--seed", "4"}));
  EXPECT_EQ(cli.Values("set"), (std::vector<std::string>{"A.b=1", "C.d=[1, 2]"}));
  EXPECT_EQ(cli.Values("seed"), (std::vector<std::string>{"4"}));
  ASSERT_TRUE(cli.Parse({"--seed", "1"}));
  EXPECT_TRUE(cli.Values("set").empty());
}

}  // namespace
}  // namespace engine
