// The device facades: network status and its changes, system popups, sharing, web pages, the
// version check and the device's performance class.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/java/java_proxy.h"
#include "game/app/scheduler.h"
#include "game/platform/device_info.h"
#include "game/platform/kx_application_version_comparator.h"
#include "game/platform/kx_application_web_view_controller.h"
#include "game/platform/kx_system_popup_manager.h"
#include "game/platform/kx_system_sharing_manager.h"
#include "game/platform/reachability_android.h"
#include "game/platform/reachability_editor.h"
#include "game/platform/reachability_handler.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

using engine::JavaArgs;

// A headless platform that keeps what it was asked to open and copy.
class DesktopStub final : public engine::Platform {
 public:
  const char* ModeName() const override { return "stub"; }
  void PumpEvents(engine::Application&) override {}
  // Returns a fixed frame time at once, without waiting for real time to pass.
  float WaitForNextFrame(engine::Application&) override { return 1.0f / 60; }
  // Reports success for whatever it is given, so a refusal seen by a test comes from the game's
  // code and not from here.
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  bool SetClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }
  std::vector<std::string> opened;
  std::string clipboard;
};

class DeviceServicesTest : public ::testing::Test {
 protected:
  test::GameTestEnv env;
};

TEST_F(DeviceServicesTest, TheHandlerReadsTheFirstStatusQuietlyAndRaisesEachChangeOnce) {
  // The plugin's answer has to be in place before the handler first asks for the status.
  env.plugin.SetResult("KxNetworkReachabilityNetworkStatus", 0);
  ReachabilityHandler* handler = ReachabilityHandler::Instance();
  EXPECT_EQ(handler->GetNetworkStatus(), NetworkStatus::NotReachable);
  std::vector<NetworkStatus> raised;
  handler->NetworkReachabilityStatusChanged +=
      engine::Delegate<void(NetworkStatus)>::Lambda(&raised, 0, [&](NetworkStatus s) { raised.push_back(s); });
  // Fetches the callback object that was handed to the plugin's init call, so the test can play
  // the plugin and report statuses itself.
  auto plugin = env.plugin.ProxyArgument("KxNetworkReachabilityInit", 0);
  ASSERT_TRUE(plugin);
  engine::ScopedLogCapture log;
  // Starting from 0, the first 2 raises WiFi and the second changes nothing. 7 and -1 are logged
  // and dropped, and 1 raises Wwan: two events and two log lines from five reports.
  for (int status : {2, 2, 7, -1, 1}) plugin->OnCallback(JavaArgs{status});
  EXPECT_EQ(raised, (std::vector<NetworkStatus>{NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWwan}));
  EXPECT_EQ(log.Count("is no network status; ignored"), 2);
  EXPECT_EQ(ReachabilityHandler::Instance(), handler) << "one handler for the process";
}

TEST_F(DeviceServicesTest, ThePollingSourceReportsChangesOfThePlatformsReachability) {
  engine::Scene scene;
  scene.SetAsActive();
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  // The source below reads this variable by reference, so assigning to it later plays a change of
  // network.
  engine::NetworkReachability now = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  std::vector<NetworkStatus> raised;
  // A handler of its own, not the shared instance, so that it can be given the polling source in
  // place of the plugin.
  ReachabilityHandler handler([&](Reachability::Setter setter) {
    return std::make_unique<ReachabilityEditor>(std::move(setter), [&] { return now; });
  });
  handler.NetworkReachabilityStatusChanged +=
      engine::Delegate<void(NetworkStatus)>::Lambda(&raised, 0, [&](NetworkStatus s) { raised.push_back(s); });
  EXPECT_EQ(handler.GetNetworkStatus(), NetworkStatus::ReachableViaWiFi);
  now = engine::NetworkReachability::NotReachable;
  // 0.5 + 0.4 = 0.9 seconds is still short of a poll; the 0.2 that follows brings it to 1.1 and
  // the loss of network is seen. The empty list also shows that the first status raised no event.
  scheduler->FrameStep(0, 0.5f);
  scheduler->FrameStep(0, 0.4f);
  EXPECT_TRUE(raised.empty()) << "polled once a second";
  scheduler->FrameStep(0, 0.2f);
  now = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
  scheduler->FrameStep(0, 1.0f);
  EXPECT_EQ(raised, (std::vector<NetworkStatus>{NetworkStatus::NotReachable, NetworkStatus::ReachableViaWwan}));
}

TEST_F(DeviceServicesTest, SystemPopupsNeedInitializeAndThenShowNothing) {
  engine::ScopedLogCapture log;
  int ran = 0;
  // Before Initialize the call only logs the error; the callback is not run.
  KxSystemPopupManager::ShowPopUp("T", "M", "OK", engine::Delegate<void()>([&] { ++ran; }));
  EXPECT_EQ(log.Count("KxSystemPopupManager: You need to Initialize() it first!"), 1);
  KxSystemPopupManager::Initialize(nullptr);
  log.Clear();
  KxSystemPopupManager::ShowPopUp("T", "M", "OK", engine::Delegate<void()>([&] { ++ran; }));
  KxSystemPopupManager::ShowPopUpWithTwoButtons("T", "M", "A", "B");
  KxSystemPopupManager::ShowPopupWithoutButtons("T", "M");
  KxSystemPopupManager::HidePopupWithoutButtons();
  // After Initialize the four calls are accepted in silence, and the button's callback still does
  // not run.
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(ran, 0);
  // The answer path runs a registered callback at most once.
  const std::string name = KxSystemPopupManager::CheckCallback(engine::Delegate<void()>([&] { ++ran; }));
  EXPECT_EQ(name.size(), 36u);
  // The name stands for the registered callback. The first answer uses it up, so the second with
  // the same name finds nothing to run and the count stays at 1.
  KxSystemPopupManager::PopUpManagerCallback(name);
  KxSystemPopupManager::PopUpManagerCallback(name);
  EXPECT_EQ(ran, 1);
  // Without a callback nothing is registered and the name is empty.
  EXPECT_EQ(KxSystemPopupManager::CheckCallback(nullptr), "");
  EXPECT_EQ(KxSystemPopupManager::CheckText(""), "");
  EXPECT_EQ(KxSystemPopupManager::CheckText("Hello"), "Hello");
}

TEST_F(DeviceServicesTest, SharingCopiesTextAndAddressAndOnlyWebPagesOpen) {
  auto p = std::make_unique<DesktopStub>();
  // The application takes ownership of the platform below, so the plain pointer is taken first; it
  // is valid only while app lives.
  DesktopStub* desktop = p.get();
  engine::Application app(std::move(p));
  EXPECT_TRUE(KxSystemSharingManager::Share("I stored 20 bars!", "/tmp/shot.png", "https://example.org/ingot"));
  // The text and the address are joined by one space; the picture's path is left out of the
  // clipboard.
  EXPECT_EQ(desktop->clipboard, "I stored 20 bars! https://example.org/ingot");
  EXPECT_TRUE(KxApplicationWebViewController::ShowUrlInApplication("https://example.org/help", "Help"));
  // The stub would open any address, so false here means that the controller turned the scheme
  // down before asking the platform. The list of opened pages confirms it.
  EXPECT_FALSE(KxApplicationWebViewController::ShowUrlInApplication("file:///etc/passwd"));
  EXPECT_FALSE(KxApplicationWebViewController::ShowUrlInApplication("steam://run/1"));
  EXPECT_EQ(desktop->opened, (std::vector<std::string>{"https://example.org/help"}));
}

TEST_F(DeviceServicesTest, TheVersionIsTheLatestUnlessThePluginSaysAnUpdateIsNeeded) {
  EXPECT_TRUE(KxApplicationVersionComparator::IsCurrentGameVersionLatest());
  // The plugin answers the opposite question, whether an update is needed, so its true becomes
  // false here.
  env.plugin.SetResult("KxActivityIsNeedToUpdate", true);
  EXPECT_FALSE(KxApplicationVersionComparator::IsCurrentGameVersionLatest());
}

TEST_F(DeviceServicesTest, PerformanceClassFromFrequencyMemoryAndProcessors) {
  using P = DeviceInfo::PerformanceClass;
  struct Case {
    int mhz, mb, cores;
    P expected;
  };
  // The limits are inclusive: 1400 MHz, 1000 MB and 4 processors together give High, and falling
  // one short in any of them gives TooLow however good the others are. A frequency of 0 does not
  // count as too slow.
  for (const Case& c : {Case{1400, 1000, 4, P::High}, Case{1400, 1000, 3, P::TooLow}, Case{1399, 4000, 8, P::TooLow},
                        Case{3000, 999, 8, P::TooLow}, Case{0, 8000, 8, P::High}})
    EXPECT_EQ(DeviceInfo::ClassOf(c.mhz, c.mb, c.cores), c.expected) << c.mhz << " MHz, " << c.mb << " MB, " << c.cores;
  // Two calls must give the same identifier.
  EXPECT_EQ(DeviceInfo::UUID(), DeviceInfo::UUID());
}

}  // namespace
}  // namespace game
