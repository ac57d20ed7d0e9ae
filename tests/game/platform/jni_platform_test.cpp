// The native services through the JVM host: the Java plugin classes in a real JVM, forwarding to the
// desktop services, and callbacks from Java's own threads arriving on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/app/system_info.h"
#include "engine/core/scene.h"
#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/desktop_host.h"
#include "engine/java/jni_bridge.h"
#include "game/app/scheduler.h"
#include "game/platform/device_info.h"
#include "game/platform/game_services.h"
#include "game/platform/kx_activity.h"
#include "game/platform/kx_android_java_callback.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_appsflyer_manager.h"
#include "game/platform/kx_notification_manager.h"
#include "game/platform/kx_saved_games_gpgs.h"
#include "game/platform/kx_social_gpgs.h"
#include "game/platform/kx_vibration_manager.h"
#include "game/platform/reachability_handler.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

// The test jar's plugin class.
class KxBridgeTest {};

// Atomic, because the tests write it while the desktop plugin's status function can read it from
// another thread. In the tests below 2 reads as Wi-Fi and 0 as not reachable.
std::atomic<int> networkStatus{2};

// One JVM for the process, with the desktop services it forwards to.
struct JvmHost {
  // Failures are EXPECTs because a fatal assertion cannot return from a constructor. When the JVM
  // does not start, jvm stays null and SetUp stops each test.
  JvmHost() {
    engine::KxDesktopSettings settings;
    settings.dataDirectory = dir.Path();
    settings.applicationVersion = "0.1.0";
    settings.latestVersion = "0.2.0";
    std::string read;
    EXPECT_TRUE(settings.ReadFile(test::BuildContent() / "StreamingAssets" / "kxcorekit.json", &read)) << read;
    // Set again after ReadFile, so that the file cannot change the version that the update check
    // compares with 0.1.0.
    settings.latestVersion = "0.2.0";
    plugin = std::make_unique<engine::KxDesktopPlugin>(nullptr, settings, [] { return networkStatus.load(); });
    plugin->Register(desktop);
    engine::JniBridge::Options o;
    std::string jars = INGOT_TEST_PLUGIN_JARS;
    // The macro holds two jar paths joined by a colon: "a.jar:b.jar" gives "a.jar" and "b.jar".
    // Without a colon both entries would be the whole string, since npos + 1 wraps to 0.
    o.classPath = {jars.substr(0, jars.find(':')), jars.substr(jars.find(':') + 1)};
    // The short polling period lets the network test see a change within milliseconds.
    o.jvmOptions = {"-Dkxcorekit.reachabilityPeriodMs=20"};
    std::string why;
    jvm = engine::JniBridge::Start(o, &why);
    EXPECT_TRUE(jvm) << why;
    if (jvm) jvm->SetForwardHost(&desktop);
  }
  engine::test::TempDir dir;
  engine::DesktopHost desktop;
  std::unique_ptr<engine::KxDesktopPlugin> plugin;
  std::unique_ptr<engine::JniBridge> jvm;
};

JvmHost& Host() {
  // Created on first use and never deleted, so the JVM is neither restarted between tests nor torn
  // down during static destruction. The desktop plugin is shared too, so whatever one test leaves
  // in it is still there for the next.
  static JvmHost* host = new JvmHost();
  return *host;
}

class JniPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the JVM.
    ASSERT_TRUE(Host().jvm);
    scene.SetAsActive();
    scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  }
  // Frames until `done`, for at most five seconds.
  template <class F>
  bool RunUntil(F&& done) {
    // Answers from Java's threads wait until the Scheduler runs a frame, so waiting has to step
    // frames; sleeping alone would never deliver them. The short sleep gives the other threads
    // time to work. The condition is checked once more at the end, so a result that came with the
    // last frame still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      scheduler->FrameStep(0.01f, 0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  test::GameTestEnv env;
  // This initializer runs before SetUp and is what first starts the JVM. Being declared after env,
  // it is destroyed before env.
  engine::ScopedJavaBridge useJvm{Host().jvm.get()};
  engine::Scene scene;
  Scheduler* scheduler = nullptr;
};

TEST_F(JniPlatformTest, ACallbackFromAJavaThreadRunsOnTheMainThread) {
  std::atomic<int> runs{0};
  std::thread::id ranOn;
  auto proxy = KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void(int)>([&](int value) {
    ranOn = std::this_thread::get_id();
    // A right value adds 1 and a wrong one 100, so a total of exactly 1 proves both a single call
    // and the value 8.
    runs += value == 8 ? 1 : 100;
  }));
  KxAndroidJavaSingletone<KxBridgeTest>::CallStatic("KxBridgeTestCallFromThread", {proxy, 8});
  ASSERT_TRUE(RunUntil([&] { return runs.load() > 0; }));
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(JniPlatformTest, EachServiceWorksThroughTheJavaClasses) {
  engine::KxDesktopPlugin& plugin = *Host().plugin;
  KxActivity::SetDebugEnable(true);
  EXPECT_TRUE(plugin.DebugEnabled());
  KxActivity::ShowToast("Press Back to exit");
  ASSERT_TRUE(plugin.Overlay().CurrentToast());
  EXPECT_EQ(*plugin.Overlay().CurrentToast(), "Press Back to exit");
  int clicked = 0;
  // Only the positive button is given, so label 0 has a text and label 1 stays unset.
  const KxAndroidButtonOnPopup buttons[] = {
      {"Update", engine::Delegate<void()>([&] { ++clicked; }), KxAndroidButtonOnPopup::ButtonIndex::Positive}};
  KxActivity::ShowPopup("New version", "Version 0.2.0 is out.", true, buttons);
  ASSERT_TRUE(plugin.Overlay().CurrentPopup());
  EXPECT_EQ(plugin.Overlay().CurrentPopup()->labels[0], "Update");
  EXPECT_FALSE(plugin.Overlay().CurrentPopup()->labels[1]);
  // The press happens on the main thread, so the callback runs within the call and no frame is
  // needed before clicked is checked.
  EXPECT_TRUE(plugin.Overlay().PressButton(0));
  EXPECT_EQ(clicked, 1) << "the button's callback came back through Java";
  EXPECT_TRUE(KxActivity::IsNeedUpdate()) << "0.1.0 is older than 0.2.0";

  // Consent has to come first: Initialize without it logs an error and asks the application to
  // quit.
  KxAppsflyerManager::SetUserConsent(true);
  KxAppsflyerManager::Initialize();
  KxAppsflyerManager::LogEvent("af_login", "jvm");
  EXPECT_TRUE(plugin.Analytics().IsStarted());
  EXPECT_EQ(KxAppsflyerManager::KxAppsFlyerGetAppsFlyerUID(), plugin.Analytics().UserId());
  // The log file is read without stepping frames, so the event must be on disk when LogEvent
  // returns. The single value is stored under af_param_1.
  const auto log = engine::ReadFileText(plugin.Analytics().LogPath());
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("\"event\":\"af_login\",\"params\":{\"af_param_1\":\"jvm\"}"), std::string::npos) << *log;

  // Vibrations of other tests may already be in the shared plugin, so the check counts from here.
  const std::size_t before = plugin.Vibrations().size();
  KxVibrationManager::PlayVibration(VibrationType::ImpactHeavy);
  ASSERT_EQ(plugin.Vibrations().size(), before + 1);
  EXPECT_EQ(plugin.Vibrations().back().milliseconds, 35);

  EXPECT_EQ(DeviceInfo::OperationSystemVersion(), engine::SystemInfo::OperatingSystemRelease());

  // Network changes come from the Java plugin's watching thread.
  networkStatus = 2;
  ReachabilityHandler* handler = ReachabilityHandler::Instance();
  EXPECT_EQ(handler->GetNetworkStatus(), NetworkStatus::ReachableViaWiFi);
  std::vector<NetworkStatus> raised;
  handler->NetworkReachabilityStatusChanged +=
      engine::Delegate<void(NetworkStatus)>::Lambda(&raised, 0, [&](NetworkStatus s) { raised.push_back(s); });
  // 50 ms is more than two polling periods of 20 ms, which gives the watching thread time to see
  // status 2 before it changes to 0. Without the wait the drop might not show up as a change.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  networkStatus = 0;
  ASSERT_TRUE(RunUntil([&] { return !raised.empty(); }));
  EXPECT_EQ(raised, (std::vector<NetworkStatus>{NetworkStatus::NotReachable}));
  // Later tests use the same variable through the shared plugin, so it goes back to its starting
  // value.
  networkStatus = 2;
}

TEST_F(JniPlatformTest, GamesSavedGamesAndNotificationsWorkThroughTheJavaClasses) {
  engine::KxDesktopPlugin& plugin = *Host().plugin;
  GameServices::Start();
  // Through the JVM the sign-in is not finished when Start returns, so the test steps frames until
  // it is. The match must be reported after that, since a player who is not signed in reports
  // nothing.
  ASSERT_TRUE(RunUntil([] { return GameServices::IsSignedIn(); }));
  EXPECT_FALSE(KxLocalUserGPGS::Instance()->userName().empty());
  GameServices::ReportMatch({.victory = true, .barsStored = 27, .levelsPlayed = 1});
  std::vector<KxAchievementGPGS> achievements;
  KxSocialGPGS::Instance()->LoadAchievements(
      ISocialPlatform::AchievementsCallback([&](const std::vector<KxAchievementGPGS>* a) { achievements = *a; }));
  // The wait is for a list with entries. An empty answer would let the five seconds run out and
  // fail here, before element 0 is read.
  ASSERT_TRUE(RunUntil([&] { return !achievements.empty(); }));
  EXPECT_TRUE(achievements[0].completed()) << achievements[0].id();
  std::vector<KxScoreGPGS> rows;
  KxSocialGPGS::Instance()->LoadScores(
      "ingot_most_bars_stored", KxLeaderboardType::Top, TimeScope::AllTime, 10,
      ISocialPlatform::ScoresCallback([&](const std::vector<KxScoreGPGS>* r) { rows = r ? *r : rows; }));
  ASSERT_TRUE(RunUntil([&] { return !rows.empty(); }));
  EXPECT_EQ(rows[0].value(), 27);

  // The saved game's answers come from the service's own thread, through Java's callbacks.
  bool loaded = false, saved = false;
  KxSavedGamesGPGS::OnProgressLoad += engine::Delegate<void(bool)>::Lambda(&loaded, 0, [&](bool ok) { loaded = ok; });
  KxSavedGamesGPGS::OnProgressSaved += engine::Delegate<void(bool)>::Lambda(&saved, 0, [&](bool ok) { saved = ok; });
  KxSavedGamesGPGS::Initialize();
  // The load has to finish before a value is set, so that the saved text is built on the loaded
  // state.
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  KxSavedGamesGPGS::SetInt("level", 9, true);
  ASSERT_TRUE(RunUntil([&] { return saved; }));
  // Reads the text straight from the desktop service, which proves that the value passed through
  // Java and arrived as JSON.
  EXPECT_EQ(plugin.Games().LoadSavedGame().value_or(""), R"({"level":9})");

  KxNotificationManager::ScheduleLocalNotification("daily", "gold", "Your gold is waiting", "Come back",
                                                   DateTime::FromCivil(2030, 1, 1, 9, 0, 0, DateTimeKind::Utc));
  ASSERT_EQ(plugin.Notifications().Scheduled().size(), 1u);
  EXPECT_EQ(plugin.Notifications().Scheduled()[0].title, "Your gold is waiting");
  // The notification is cancelled by the same first argument it was scheduled with.
  KxNotificationManager::CancelAllLocalNotification("daily");
  EXPECT_TRUE(plugin.Notifications().Scheduled().empty());
}

}  // namespace
}  // namespace game
