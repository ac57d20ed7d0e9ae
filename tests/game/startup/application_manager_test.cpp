/*
 * Boots the game's start scene on a scripted headless platform and checks what the application
 * manager does at launch, on Back, when paused or resumed, on low memory and at quit. The fixture
 * turns events into short strings in one list, so a test can compare their order, their durations
 * and the frame they fell in. Boot must come before the other helpers, since it sets the pointers
 * they use. The preferences in env outlive a session, which lets a test quit or kill one run and
 * look at what the next one finds.
 */
#include "game/startup/application_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/persistence/game_prefs.h"
#include "game/persistence/statistics/statistics_manager.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/startup/start_scene.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game {
namespace {

using test::GameTestEnv;
using test::ManualClock;
using test::ScriptedPlatform;

// The cast drops fractions, so 1.9 s reads "1s"; the expected strings hold whole seconds only.
std::string Seconds(TimeSpan t) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(t).count()) + "s";
}

// Marks the late pass of each frame in the event list.
class FrameProbe : public engine::Component {
 public:
  // Must be set before the next frame, since LateUpdate uses it unchecked; AddFrameProbe sets it
  // as soon as the component exists.
  std::vector<std::string>* events = nullptr;
  void LateUpdate() override { events->push_back("Late@" + std::to_string(GetScene()->GetTime().FrameCount())); }
};

// Boots the real start scene of the build's content through a session on a scripted headless
// platform, with the desktop's plugin classes as the game runs them (visibility follows the pause
// notices), and records every lifecycle event, subscribed before the application object exists.
class ApplicationManagerTest : public ::testing::Test {
 protected:
  // Runs again for each Boot. A new session starts without the subscribers of an earlier one, so
  // after a second Boot an event is still recorded once.
  void Subscribe() {
    Record(ApplicationManager::OnApplicationLoaded, "Loaded");
    Record(ApplicationManager::OnApplicationStarted, "Started");
    Record(ApplicationManager::OnApplicationMemoryWarning, "MemoryWarning");
    Record(ApplicationManager::OnApplicationUnload, "Unload");
    Record(ApplicationManager::OnApplicationVersionChanged, "VersionChanged");
    Record(ApplicationManager::OnEscapeButtonClicked, "Escape");
    ApplicationManager::OnApplicationSuspend +=
        engine::Delegate<void(bool, TimeSpan)>::Lambda(this, 0, [this](bool background, TimeSpan interval) {
          // The frame number is read when the event fires, so app must already be set by then. It
          // tells an event raised at once from one held back to the end of a later frame.
          events.push_back(std::string("Suspend(") + (background ? "true" : "false") + "," + Seconds(interval) + ")@" +
                           std::to_string(app->GetScene().GetTime().FrameCount()));
        });
    ApplicationManager::OnApplicationPaused += engine::Delegate<void(bool)>::Lambda(
        this, 0, [this](bool paused) { events.push_back(paused ? "Paused(true)" : "Paused(false)"); });
  }

  // The session is ended by hand because members are destroyed only after this body has run; the
  // bridge has to be set after the session is gone, not before.
  ~ApplicationManagerTest() override {
    session.reset();
    engine::JavaBridge::SetCurrent(&env.plugin);
  }

  // One owner subscribes to several events, so the event's address goes in as the number that
  // tells its delegates apart. The name is captured by value because the parameter is gone when
  // the event fires.
  void Record(engine::Event<>& e, std::string name) {
    e += engine::Delegate<void()>::Lambda(this, reinterpret_cast<std::uintptr_t>(&e),
                                          [this, name] { events.push_back(name); });
  }

  // Ends the running session before building the next. It does not clear the event list, so a test
  // that boots in a loop does that itself. A failed ASSERT leaves only this helper, not the
  // calling test.
  void Boot(float frameDelta = 1.0f / 60) {
    session.reset();
    auto p = std::make_unique<ScriptedPlatform>(frameDelta);
    // Taken before the move below hands the platform to the session; afterwards this pointer is
    // the only way to script input.
    platform = p.get();
    GameSessionOptions options = env.RunOptions();
    options.pluginHost = "desktop";
    options.beforeStart = [this](GameSession& s) {
      // Set here and not after Start returns, because events already fire during the start and the
      // suspend recorder reads app.
      app = &s.App();
      Subscribe();
    };
    session = env.Start(std::move(p), std::move(options));
    ASSERT_TRUE(session->Failure().empty()) << session->Failure();
    root = session->StartSceneRoot();
    ASSERT_NE(root, nullptr);
    manager = root->GetComponent<ApplicationManager>();
    ASSERT_NE(manager, nullptr);
  }
  void AddFrameProbe() { app->GetScene().CreateGameObject("probe")->AddComponent<FrameProbe>()->events = &events; }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) session->StepFrame();
  }
  // Quit as the platform would at the end of a run.
  void Quit() {
    // This only asks for the quit; Run then ends the run and sends the unload notice. The session
    // stays alive, so a test may still read app afterwards.
    app->Quit();
    session->Run();
  }
  // The process ends without a quit notice (killed).
  void Kill() {
    // Without a quit notice nothing is flushed here, so the disk keeps what the last flush point
    // wrote. The platform, root and manager pointers belonged to this session and may be used
    // again only after the next Boot.
    session.reset();
    app = nullptr;
  }

  // Declared first and so destroyed last: the session uses its content and preferences.
  GameTestEnv env;
  std::vector<std::string> events;
  // Owned by the session, like the three objects pointed to below.
  ScriptedPlatform* platform = nullptr;
  std::unique_ptr<GameSession> session;
  engine::Application* app = nullptr;
  engine::GameObject* root = nullptr;
  ApplicationManager* manager = nullptr;
};

TEST_F(ApplicationManagerTest, FirstLaunchStartsInOrderAndDefersTheFirstSuspend) {
  ManualClock clock;
  Boot();
  EXPECT_EQ(events, (std::vector<std::string>{"Loaded", "Started"}));
  AddFrameProbe();
  RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"Loaded", "Started", "Late@1", "Suspend(false,0s)@1"}))
      << "the first suspend event arrives at the end of the first frame, with no time in the background";

  // Every always-existing manager exists under the application object, in the order of the lists.
  std::vector<std::string> children;
  for (std::size_t i = 0; i < root->ChildCount(); ++i) children.push_back(root->GetChild(i)->Name());
  EXPECT_EQ(children, (std::vector<std::string>{"SchedulerManager", "StatisticsManager", "GuiManager", "TouchManager",
                                                "LevelsManager", "GameManager"}));
  EXPECT_EQ(manager->LoadedManagers().size(), 6u);
  EXPECT_NE(LevelsManager::Instance()->CurrentLevel(), nullptr) << "the game manager asked for the first level";
  EXPECT_EQ(app->TargetFrameRate(), 60);
  EXPECT_EQ(app->VSyncCount(), 0);
  EXPECT_EQ(app->Orientation(), engine::ScreenOrientation::Portrait);
  EXPECT_TRUE(app->ScreenNeverSleeps());

  // The version is stored silently, but only the next flush point puts it on disk.
  EXPECT_EQ(CustomPlayerPrefs::GetString(GamePrefs::ApplicationVersion), app->Version());
  // Preferences are looked up in two places: CustomPlayerPrefs answers from memory, OnDisk from
  // the saved file. The version being in one and not the other shows that storing it did not save
  // it.
  EXPECT_FALSE(env.OnDisk()->HasKey(GamePrefs::ApplicationVersion));
  EXPECT_TRUE(CustomPlayerPrefs::GetBool(GamePrefs::IsFirstLaunch, true));
  Quit();
  EXPECT_EQ(events.back(), "Unload");
  auto disk = env.OnDisk();
  EXPECT_EQ(disk->GetString(GamePrefs::ApplicationVersion), app->Version());
  // The fallback is 1, so a missing key would fail here; 0 proves that the cleared flag was
  // written.
  EXPECT_EQ(disk->GetInt(GamePrefs::IsFirstLaunch, 1), 0) << "quitting ends the first launch";
}

TEST_F(ApplicationManagerTest, VersionCheckRaisesOnlyWhenTheStoredVersionDiffers) {
  struct Case {
    const char* stored;  // nullptr: no stored version
    bool changed;
  };
  // The whole string counts: "0.1.0-RC" has the same numbers as "0.1.0" and still raises the
  // event. With nothing stored there is no earlier version to differ from, so none is raised.
  for (const Case& c : {Case{nullptr, false}, Case{"0.0.9", true}, Case{"0.1.0", false}, Case{"0.1.0-RC", true}}) {
    // The previous round left "0.1.0" in this store, which would spoil the case without a stored
    // version.
    env.prefs.DeleteAll();
    if (c.stored) env.prefs.SetString(GamePrefs::ApplicationVersion, c.stored);
    events.clear();
    Boot();
    ASSERT_EQ(app->Version(), "0.1.0");
    const std::vector<std::string> expected = c.changed
                                                  ? std::vector<std::string>{"Loaded", "VersionChanged", "Started"}
                                                  : std::vector<std::string>{"Loaded", "Started"};
    EXPECT_EQ(events, expected) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(CustomPlayerPrefs::GetString(GamePrefs::ApplicationVersion), "0.1.0");
    Kill();
  }
}

TEST_F(ApplicationManagerTest, SecondBackWithinTheWindowOfGameTimeQuits) {
  struct Case {
    const char* name;
    float timeScale;
    int secondPressFrame;  // the first press is in frame 1; frames last 1/60 s of real time
    bool quits;
  };
  // The gap in game time is (second frame - 1) / 60 * scale. Frame 61 gives 60 / 60 = 1 s, and
  // frame 181 at half speed gives 3 * 0.5 = 1.5 s; both quit. Frame 151 gives 2.5 s, or 5 s at
  // double speed, and neither does.
  const Case cases[] = {
      {"1 s later", 1.0f, 61, true},
      {"2.5 s later", 1.0f, 151, false},
      {"3 s of real time at half speed is 1.5 s of game time", 0.5f, 181, true},
      {"2.5 s of real time at double speed is 5 s of game time", 2.0f, 151, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture log;
    events.clear();
    Boot();
    app->GetScene().GetTime().SetTimeScale(c.timeScale);
    const auto press = [](engine::Application& a) { a.GetInput().PressKey(engine::KeyCode::Escape); };
    const auto release = [](engine::Application& a) { a.GetInput().ReleaseKey(engine::KeyCode::Escape); };
    platform->At(1, press);
    // The key has to come up in between, or the second press would be one long hold and not a new
    // press.
    platform->At(2, release);
    platform->At(c.secondPressFrame, press);
    RunFrames(c.secondPressFrame);
    EXPECT_EQ(app->IsQuitRequested(), c.quits);
    // A press that quits shows no toast. One that comes too late counts as a first press again and
    // shows the toast a second time.
    EXPECT_EQ(log.Count("toast: Press Back to exit"), c.quits ? 1 : 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Escape"), 2);
    EXPECT_TRUE(manager->IsQuitWindowOpen()) << "open since the last press";
    Kill();
  }
}

TEST_F(ApplicationManagerTest, PreferencesReachTheDiskAtTheThreeFlushPointsOnly) {
  Boot();
  RunFrames(2);
  // Asks for the stored file anew at each call, so it sees the state at that moment.
  const auto onDisk = [this](const char* key) { return env.OnDisk()->HasKey(key); };

  // Pause: flushed before anyone hears of it.
  CustomPlayerPrefs::SetInt("before_pause", 1, false);
  bool flushedWhenHeard = false;
  ApplicationManager::OnApplicationPaused +=
      engine::Delegate<void(bool)>::Lambda(&flushedWhenHeard, 0, [&](bool paused) {
        // The resume further down raises the same event; the condition keeps it from overwriting
        // the answer taken at the pause.
        if (paused) flushedWhenHeard = onDisk("before_pause");
      });
  app->NotifyPause(true);
  EXPECT_TRUE(flushedWhenHeard);

  // Resume: no flush.
  CustomPlayerPrefs::SetInt("before_resume", 1, false);
  app->NotifyPause(false);
  // A whole frame passes, so the suspend event held back to the end of the frame is also covered
  // by the check that nothing was flushed.
  RunFrames(1);
  EXPECT_FALSE(onDisk("before_resume"));

  // Memory warning: heard first, flushed after.
  CustomPlayerPrefs::SetInt("before_memory_warning", 1, false);
  // Starts as true, so a false afterwards shows both that the handler ran and that the value was
  // not yet on disk.
  bool flushedBeforeWarning = true;
  ApplicationManager::OnApplicationMemoryWarning += engine::Delegate<void()>::Lambda(
      &flushedBeforeWarning, 0, [&] { flushedBeforeWarning = onDisk("before_memory_warning"); });
  app->NotifyLowMemory();
  EXPECT_FALSE(flushedBeforeWarning);
  EXPECT_TRUE(onDisk("before_memory_warning"));
  EXPECT_TRUE(onDisk("before_resume")) << "the memory warning flushed what waited since the resume";

  // Quit: unload is heard before the first-launch flag is cleared and flushed.
  CustomPlayerPrefs::SetInt("before_quit", 1, false);
  // Starts as true for the same reason: only a handler that ran and still found the flag uncleared
  // can make it false.
  bool firstLaunchClearedAtUnload = true;
  ApplicationManager::OnApplicationUnload += engine::Delegate<void()>::Lambda(&firstLaunchClearedAtUnload, 0, [&] {
    firstLaunchClearedAtUnload = !CustomPlayerPrefs::GetBool(GamePrefs::IsFirstLaunch, true);
  });
  Quit();
  EXPECT_FALSE(firstLaunchClearedAtUnload);
  EXPECT_TRUE(onDisk("before_quit"));
  EXPECT_EQ(env.OnDisk()->GetInt(GamePrefs::IsFirstLaunch, 1), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Paused(true)"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Paused(false)"), 1);
}

TEST_F(ApplicationManagerTest, SuspendEventsBracketEachStayInTheBackground) {
  // Made before the stored time is computed below, so that time and the launch read the same clock
  // and the difference is exactly 300 s.
  ManualClock clock;
  // The previous run changed state five minutes before this launch.
  env.prefs.SetString(GamePrefs::LastBackgroundStateChangeTime,
                      std::to_string(DateTime::Now().ToBinary() - 300 * DateTime::TicksPerSecond));
  Boot();
  RunFrames(1);
  ASSERT_EQ(events.back(), "Suspend(false,300s)@1") << "at launch: the time since the previous run's last change";

  // The interval runs from the last change of state, here the launch, so entering the background
  // reports 30 s.
  clock.Advance(30);
  app->NotifyPause(true);
  EXPECT_EQ(events.back(), "Suspend(true,30s)@1") << "entering the background is reported at once";

  clock.Advance(90);
  AddFrameProbe();
  // One frame has run so far, so the four below are frames 2 to 5 and the notice comes in the last
  // of them.
  platform->At(5, [](engine::Application& a) { a.NotifyPause(false); });
  RunFrames(4);
  // The probe also wrote a line for each earlier frame; only the last three entries tell the order
  // within frame 5.
  const std::vector<std::string> tail(events.end() - 3, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Paused(false)", "Late@5", "Suspend(false,90s)@5"}))
      << "the return is reported at the end of the frame in which it arrived";

  // The clock set back while in the background gives no negative stay.
  clock.Advance(10);
  app->NotifyPause(true);
  // The return now lies 3600 s before the moment of entering, a difference of -3600 s, which must
  // be reported as 0.
  clock.Advance(-3600);
  platform->At(7, [](engine::Application& a) { a.NotifyPause(false); });
  RunFrames(2);
  EXPECT_EQ(events.back(), "Suspend(false,0s)@7");
}

TEST_F(ApplicationManagerTest, TheMomentOfEnteringTheBackgroundSurvivesAKillThere) {
  ManualClock clock;
  Boot();
  RunFrames(1);
  clock.Advance(100);
  app->NotifyPause(true);
  clock.Advance(300);
  // Killed in the background: no quit, nothing else is flushed.
  Kill();
  // Reads the file back into the store, so what the killed run held only in memory is lost as it
  // would be in a new process.
  ASSERT_EQ(env.prefs.Load(), engine::PrefsStore::LoadResult::Loaded);
  Boot();
  RunFrames(1);
  // Paused at 100 s and relaunched at 400 s: 400 - 100 = 300. Had the moment of the pause not
  // reached the disk, the time would count from the launch, giving 400.
  EXPECT_EQ(events.back(), "Suspend(false,300s)@1") << "the stay in the background, not the whole run";
}

TEST_F(ApplicationManagerTest, QuittingEndsTheFirstLaunchForTheNextOne) {
  Boot();
  RunFrames(3);
  EXPECT_TRUE(StatisticsManager::Instance()->CommonStats()->IsFirstLaunch());
  Quit();
  // The quit has already flushed; this only removes the finished session before the store is
  // loaded again.
  Kill();

  // The next launch reads the store from disk.
  ASSERT_EQ(env.prefs.Load(), engine::PrefsStore::LoadResult::Loaded);
  Boot();
  EXPECT_FALSE(StatisticsManager::Instance()->CommonStats()->IsFirstLaunch());
  EXPECT_EQ(StatisticsManager::Instance()->GameStats()->PlayerNickname(), "YOURNAME");
}

// Content whose manager entry names the start scene itself.
TEST(ApplicationManagerContentTest, AManagerTemplateHoldingTheApplicationIsRefused) {
  // AddResource returns the GUID that the storage entries link to. The "Game" entry gets the start
  // scene's own GUID, so making that manager would make a second application with the same list of
  // managers.
  test::TempContent content;
  const std::string start = content.AddResource("Scenes/Start.prefab", R"({"name": "Application",
    "components": [{"type": "ApplicationManager", "postloadedManagerTypes": ["Scheduler", "Game"]}]})");
  const std::string scheduler = content.AddResource("Managers/Scheduler.prefab", R"({"name": "SchedulerManager",
    "components": [{"type": "SchedulerManager"}, {"type": "Scheduler"}]})");
  content.AddResource("Storages/Managers.asset", R"({"type": "AlwaysExistingManagersStorage", "prefabs": {
    "Scheduler": {"link": {"assetGUID": ")" + scheduler +
                                                     R"("}},
    "Game": {"link": {"assetGUID": ")" + start + R"("}}}})");
  content.AddResource("ContentStorage.asset",
                      R"({"type": "ContentStorage", "alwaysExistingManagersStorage": "Storages/Managers"})");
  // Written once every resource is added, and before env is built on this folder.
  content.WriteGuids();
  GameTestEnv env{content.Root()};
  // Has to exist before the load, which is when the refusal is logged.
  engine::ScopedLogCapture log;
  engine::Application app(std::make_unique<ScriptedPlatform>());
  engine::GameObject* root = StartScene::Load(app.GetScene(), env.content);
  ASSERT_NE(root, nullptr);
  auto* manager = root->GetComponent<ApplicationManager>();
  EXPECT_EQ(manager->LoadedManagers().size(), 1u) << "the scheduler is made, the start scene is not";
  EXPECT_EQ(log.Count("Managers: at /prefabs/Game: the template \"Start\" holds an ApplicationManager"), 1);
  std::vector<ApplicationManager*> all;
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all.size(), 1u);
  // Frames still run with the refused manager left out.
  app.RunFrame();
  app.RunFrame();
}

}  // namespace
}  // namespace game
