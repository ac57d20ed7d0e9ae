// The desktop's plugin classes, called as the game calls them: through the desktop host, by class
// and method name.
#include "engine/desktop/kx_desktop_plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Keeps a copy of the arguments of each callback, because the span it is handed only borrows them.
// The lock lets callbacks arrive on a thread other than the test's.
class RecordingProxy final : public JavaProxy {
 public:
  void OnCallback(std::span<const JavaValue> args) override {
    std::lock_guard lock(mutex);
    calls.emplace_back(args.begin(), args.end());
    changed.notify_all();
  }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return calls.size();
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<JavaArgs> calls;
};

// Reads a file of one JSON value per line. A line that is not JSON throws and so fails the test; a
// file that cannot be opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

class KxDesktopPluginTest : public ::testing::Test {
 protected:
  // Called again within a test, it stands for the next launch: plugin and host are new, but the
  // data directory is the same, so what was stored there is found again.
  void Make(Application* app = nullptr, std::string latest = "") {
    KxDesktopSettings s;
    s.dataDirectory = dir.Path();
    s.applicationVersion = "0.1.0";
    s.latestVersion = std::move(latest);
    plugin = std::make_unique<KxDesktopPlugin>(app, s, [this] { return status.load(); });
    host = std::make_unique<DesktopHost>();
    plugin->Register(*host);
  }
  // An unknown class fails the test but returns an empty value instead of dereferencing nothing,
  // so the remaining checks still run.
  JavaValue Call(const char* cls, const char* method, JavaArgs args = {}, JavaKind result = JavaKind::Void) {
    auto c = host->FindClass(cls);
    EXPECT_TRUE(c) << cls;
    return c ? host->CallStatic(*c, method, args, result) : JavaValue();
  }
  JavaValue Analytics(const char* method, JavaArgs args = {}, JavaKind result = JavaKind::Void) {
    return Call(KxDesktopPlugin::kAppsflyerClass, method, std::move(args), result);
  }

  test::TempDir dir;
  // The plugin's status function reads this through the fixture, possibly from another thread,
  // hence atomic. It is declared before the plugin so that it is destroyed after it.
  std::atomic<int> status{2};
  std::unique_ptr<KxDesktopPlugin> plugin;
  std::unique_ptr<DesktopHost> host;
};

TEST_F(KxDesktopPluginTest, AnalyticsStartAfterConsentAndWriteEventsWithAPersistentUserId) {
  Make();
  ScopedLogCapture log;
  // An event sent before the start is dropped and not queued: the file read below has five lines,
  // and none of them is this one.
  Analytics("KxAppsflyerLogRichEvent",
            {"early", 0, JavaValue::Null(JavaKind::StringArray), JavaValue::Null(JavaKind::StringArray)});
  EXPECT_EQ(log.Count("analytics: early dropped, the SDK has not started"), 1);
  Analytics("KxAppsflyerSetUserConsent", {true});
  Analytics("KxAppsflyerInit", {"secret-dev-key-123", false});
  // Names and values come as two parallel arrays with their count. The next event passes a count
  // of 0 with null arrays, which must be written as an empty object and not as null.
  Analytics("KxAppsflyerLogRichEvent",
            {"af_level_achieved", 2, JavaStringArray{"af_level", "af_score"}, JavaStringArray{"3", "1200"}});
  Analytics("KxAppsflyerLogRichEvent", {"af_tutorial_completion", 0, JavaValue::Null(JavaKind::StringArray),
                                        JavaValue::Null(JavaKind::StringArray)});
  Analytics("KxAppsflyerLogPurchase", {"", "", "", "USD", "0.99"});
  const std::string user = Analytics("KxAppsflyerGetUserID", {}, JavaKind::String).AsString();
  // 36 characters is the length of a UUID written with its hyphens.
  EXPECT_EQ(user.size(), 36u) << user;

  // Consent, start, two events and the purchase, in the order of the calls. The start line says
  // that a key was set without giving it.
  const auto lines = Lines(plugin->Analytics().LogPath());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["event"], "consent");
  EXPECT_EQ(lines[0]["granted"], true);
  EXPECT_EQ(lines[1]["event"], "start");
  EXPECT_EQ(lines[1]["user"], user);
  EXPECT_EQ(lines[1]["devKey"], "set");
  EXPECT_EQ(lines[2]["params"], (nlohmann::json{{"af_level", "3"}, {"af_score", "1200"}}));
  EXPECT_EQ(lines[3]["params"], nlohmann::json::object());
  EXPECT_EQ(lines[4]["event"], "purchase");
  EXPECT_EQ(lines[4]["currency"], "USD");
  EXPECT_EQ(lines[4]["price"], "0.99");
  EXPECT_TRUE(lines[2]["time"].get<std::string>().ends_with("Z"));

  // The key goes nowhere: not into the log, not into the analytics file.
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find("secret-dev-key-123"), std::string::npos) << e.message;
  EXPECT_EQ(ReadFileText(plugin->Analytics().LogPath())->find("secret-dev-key-123"), std::string::npos);

  // The next launch is the same installation.
  Make();
  EXPECT_EQ(Analytics("KxAppsflyerGetUserID", {}, JavaKind::String).AsString(), user);
}

TEST_F(KxDesktopPluginTest, WithoutConsentOrAfterARefusalNothingStarts) {
  Make();
  ScopedLogCapture log;
  // Consent not yet asked for and consent refused both prevent the start, but each has its own log
  // message.
  Analytics("KxAppsflyerInit", {"key", false});
  EXPECT_EQ(log.Count("analytics: not started, no consent was given"), 1);
  Analytics("KxAppsflyerSetUserConsent", {false});
  Analytics("KxAppsflyerInit", {"key", false});
  EXPECT_EQ(log.Count("analytics: not started, the user refused consent"), 1);
  EXPECT_FALSE(plugin->Analytics().IsStarted());
  Analytics("KxAppsflyerLogRichEvent",
            {"af_login", 0, JavaValue::Null(JavaKind::StringArray), JavaValue::Null(JavaKind::StringArray)});
  // The refusal is the one line: neither the two attempts to start nor the event after them may
  // leave a trace in the file.
  const auto lines = Lines(plugin->Analytics().LogPath());
  ASSERT_EQ(lines.size(), 1u) << "only the refusal itself is written";
  EXPECT_EQ(lines[0]["granted"], false);
}

TEST_F(KxDesktopPluginTest, TheUpdateCheckComparesWithTheLatestVersion) {
  struct Case {
    const char* running;
    const char* latest;
    bool needed;
  };
  // Versions are compared part by part as numbers, so 0.10 is newer than 0.9 although it sorts
  // before it as text. A missing part counts as 0, which makes 1.0 and 1.0.0 equal. A running
  // version ahead of the latest needs no update, and neither does one with no latest version
  // known.
  for (const Case& c : {Case{"0.1.0", "0.1.0", false}, Case{"0.1.0", "0.2", true}, Case{"0.9", "0.10", true},
                        Case{"1.0", "1.0.0", false}, Case{"1.2.3", "1.2", false}, Case{"1.0", "1.0.1", true},
                        Case{"0.1.0", "", false}}) {
    test::TempDir data;  // the plugin keeps its files there, not in the working directory
    KxDesktopSettings s;
    s.dataDirectory = data.Path();
    s.applicationVersion = c.running;
    s.latestVersion = c.latest;
    KxDesktopPlugin p(nullptr, s);
    DesktopHost h;
    p.Register(h);
    EXPECT_EQ(
        h.CallStatic(*h.FindClass(KxDesktopPlugin::kActivityClass), "KxActivityIsNeedToUpdate", {}, JavaKind::Bool),
        JavaValue(c.needed))
        << c.running << " vs " << c.latest;
  }
  test::TempDir settings;
  KxDesktopSettings s;
  // A missing settings file is no error, while a value of the wrong type is refused with the
  // field's name in the reason.
  EXPECT_TRUE(s.ReadFile(settings.Path() / "missing.json", nullptr));
  std::string why;
  EXPECT_FALSE(s.ReadFile(settings.Write("bad.json", "{\"latestVersion\": 2}"), &why));
  EXPECT_NE(why.find("latestVersion: not a string"), std::string::npos);
  EXPECT_TRUE(s.ReadFile(settings.Write("good.json", "{\"latestVersion\": \"1.4\"}"), &why));
  EXPECT_EQ(s.latestVersion, "1.4");
}

TEST_F(KxDesktopPluginTest, VibrationWithoutARumbleDeviceIsRecorded) {
  Make();
  // The duration is passed as a 64-bit integer and the amplitude as a plain int. With no device to
  // play on, the call is still recorded, with played left false.
  Call(KxDesktopPlugin::kVibrationClass, "KxVibrationManagerPlayVibration", {std::int64_t{35}, 200, false});
  Call(KxDesktopPlugin::kVibrationClass, "KxVibrationManagerPlayVibration", {std::int64_t{15}, 15, true});
  const auto played = plugin->Vibrations();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].milliseconds, 35);
  EXPECT_EQ(played[0].amplitude, 200);
  EXPECT_FALSE(played[0].lowAmplitude);
  EXPECT_FALSE(played[0].played);
  EXPECT_TRUE(played[1].lowAmplitude);
}

TEST_F(KxDesktopPluginTest, VisibilityFollowsTheWindowAndTheNetworkStatusItsInterfaces) {
  // The application is local while the plugin belongs to the fixture and would outlive it, which
  // is why the test ends by resetting the plugin.
  Application app(std::make_unique<HeadlessPlatform>());
  Make(&app);
  auto visibility = std::make_shared<RecordingProxy>();
  Call(KxDesktopPlugin::kActivityClass, "KxActivitySetCallbackChangeVisibleState",
       {std::shared_ptr<JavaProxy>(visibility)});
  // Pausing means no longer visible, so the values are inverted: true arrives as false. Setting
  // the callback reports nothing by itself, or there would be three calls.
  app.NotifyPause(true);
  app.NotifyPause(false);
  ASSERT_EQ(visibility->calls.size(), 2u);
  EXPECT_EQ(visibility->calls[0][0], JavaValue(false));
  EXPECT_EQ(visibility->calls[1][0], JavaValue(true));

  EXPECT_EQ(Call(KxDesktopPlugin::kReachabilityClass, "KxNetworkReachabilityNetworkStatus", {}, JavaKind::Int),
            JavaValue(2));
  // The status is asked for on each call and not kept from the first.
  status = 0;
  EXPECT_EQ(Call(KxDesktopPlugin::kReachabilityClass, "KxNetworkReachabilityNetworkStatus", {}, JavaKind::Int),
            JavaValue(0));
  plugin.reset();  // before the application it watches
}

TEST(NetworkMonitorTest, TellsEachChangeOnceFromItsOwnThread) {
  std::atomic<int> status{2};
  // Asks for the status every 5 ms.
  NetworkMonitor monitor([&] { return status.load(); }, 0.005);
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> heard;
  std::vector<std::thread::id> threads;
  monitor.Watch([&](int s) {
    std::lock_guard lock(mutex);
    heard.push_back(s);
    threads.push_back(std::this_thread::get_id());
    changed.notify_all();
  });
  // The time limit turns a lost report into a failure instead of a hang. The predicate covers a
  // report that came before the wait began.
  auto waitFor = [&](std::size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return heard.size() >= n; });
  };
  // About six checks with nothing changed; a report from any of them would show up in the list at
  // the end.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  status = 0;
  // The status may change back only after this report: a drop to 0 and a return to 2 between two
  // checks would go unseen.
  ASSERT_TRUE(waitFor(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  status = 2;
  ASSERT_TRUE(waitFor(2));
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard, (std::vector<int>{0, 2})) << "no report while nothing changed";
  EXPECT_NE(threads[0], std::this_thread::get_id());
}

}  // namespace
}  // namespace engine
