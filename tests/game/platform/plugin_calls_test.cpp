// Every plugin call of the native services, as the plugin receives it: class, method and arguments
// in order, through the recording host.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/java/java_proxy.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/platform/device_info.h"
#include "game/platform/kx_activity.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_appsflyer_manager.h"
#include "game/platform/kx_vibration_manager.h"
#include "game/platform/kx_vibration_settings.h"
#include "game/platform/reachability_android.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

class PluginCallsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Calls() const { return env.plugin.CallTexts(); }
  // Builds the text under which a recorded proxy appears in CallTexts. Ids are handed out at run
  // time, so expected texts have to be put together from the recorded call. "none" makes the
  // comparison fail readably when no proxy was passed.
  std::string Proxy(const char* method, std::size_t index) const {
    auto p = env.plugin.ProxyArgument(method, index);
    return p ? "proxy#" + std::to_string(p->Id()) : "none";
  }
  test::GameTestEnv env;
};

// Names and handles are kept per template type, so the naming test uses types of its own and
// leaves the real service classes alone.
class Probe {};
class KxNamed {};

TEST_F(PluginCallsTest, EachSystemClassAddressesThePluginClassOfItsName) {
  EXPECT_EQ(KxAndroidJavaSingletone<KxActivity>::QualifiedName(), "com.kxcorekit.KxActivity.KxActivity");
  // Replaces the name taken from the C++ type, here Probe. It works because no call has been made
  // through this type yet.
  KxAndroidJavaSingletone<Probe>::RegisterClassName("KxNetworkReachability");
  EXPECT_EQ(KxAndroidJavaSingletone<Probe>::QualifiedName(),
            "com.kxcorekit.KxNetworkReachability.KxNetworkReachability");
  KxAndroidJavaSingletone<KxNamed>::CallStatic("KxNamedPing");
  KxAndroidJavaSingletone<KxNamed>::RegisterClassName("Other");
  KxAndroidJavaSingletone<KxNamed>::CallStatic("KxNamedPing");
  // Only KxNamed is listed: asking for a QualifiedName, as done twice above, does not look up the
  // class.
  EXPECT_EQ(env.plugin.FoundClasses(), (std::vector<std::string>{"com.kxcorekit.KxNamed.KxNamed"}))
      << "the handle is found once, and a later name changes nothing";

  // A class the plugin does not have: logged, no result, and looked for again next time.
  env.plugin.SetMissingClass("com.kxcorekit.Probe2.Probe2");
  class Probe2 {};
  engine::ScopedLogCapture log;
  // With the class missing, the call yields an empty result instead of failing, and the string
  // form yields "". Both calls search again, which is why the message is counted twice.
  EXPECT_FALSE(KxAndroidJavaSingletone<Probe2>::CallStatic<bool>("Probe2Ask"));
  EXPECT_EQ(KxAndroidJavaSingletone<Probe2>::CallStatic<std::string>("Probe2Name"), "");
  EXPECT_EQ(log.Count("plugin class com.kxcorekit.Probe2.Probe2 not found"), 2);
}

TEST_F(PluginCallsTest, ActivityCalls) {
  env.plugin.SetResult("KxActivityIsNeedToUpdate", true);
  KxActivity::SetDebugEnable(true);
  KxActivity::ShowToast("Press Back to exit");
  EXPECT_TRUE(KxActivity::IsNeedUpdate());
  const auto a = [] {};
  const auto b = [] {};
  // The button index picks the slot: Positive is 0, Negative 1 and Neutral 2. The value 5 fits no
  // slot, so "L9" is left out of the call below.
  const KxAndroidButtonOnPopup buttons[] = {
      {"L1", engine::Delegate<void()>(a), KxAndroidButtonOnPopup::ButtonIndex::Positive},
      {"L3", engine::Delegate<void()>(b), KxAndroidButtonOnPopup::ButtonIndex::Neutral},
      {"L9", nullptr, static_cast<KxAndroidButtonOnPopup::ButtonIndex>(5)},
  };
  KxActivity::ShowPopup("Title", "Message", false, buttons);
  // Arguments 4 to 6 are the callbacks of the three slots, so 4 is Positive and 6 is Neutral. They
  // are read before the second popup, which passes null for all three.
  const std::string positive = Proxy("KxActivityShowPopup", 4), neutral = Proxy("KxActivityShowPopup", 6);
  // The last argument is given here to show that it is passed on; the popup above leaves it out
  // and sends true.
  KxActivity::ShowPopup("Plain", "No buttons", true, {}, false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "KxActivitySetDebugEnable(true)", "KxActivityShowToast(\"Press Back to exit\")",
                         "KxActivityIsNeedToUpdate()",
                         "KxActivityShowPopup(\"Title\", \"Message\", false, [\"L1\", null, \"L3\"], " + positive +
                             ", null, " + neutral + ", true)",
                         "KxActivityShowPopup(\"Plain\", \"No buttons\", true, [null, null, null], null, null, null, "
                         "false)"}));
}

TEST_F(PluginCallsTest, ALaterButtonOfTheSameIndexReplacesTheEarlierOne) {
  int first = 0, second = 0;
  const KxAndroidButtonOnPopup buttons[] = {
      {"Old", engine::Delegate<void()>([&] { ++first; }), KxAndroidButtonOnPopup::ButtonIndex::Negative},
      {"New", engine::Delegate<void()>([&] { ++second; }), KxAndroidButtonOnPopup::ButtonIndex::Negative},
  };
  KxActivity::ShowPopup("T", "M", true, buttons);
  ASSERT_EQ(env.plugin.CallsTo("KxActivityShowPopup").size(), 1u);
  // Argument 3 is the label array. The later label has taken the Negative slot, and the other two
  // stay null.
  EXPECT_EQ(env.plugin.CallsTo("KxActivityShowPopup")[0].args[3].ToString(), "[null, \"New\", null]");
  // Argument 5 is the Negative callback. Calling it shows that the callback was replaced along
  // with the label, so "New" cannot end up running the code of "Old".
  env.plugin.ProxyArgument("KxActivityShowPopup", 5)->OnCallback({});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1) << "a button's callback runs when the plugin calls it";
}

TEST_F(PluginCallsTest, TwoSubscribersToVisibilityShareOneRegistration) {
  std::vector<std::string> heard;
  // Kept in named variables because the same delegates are passed to Remove further down.
  const auto one =
      KxActivity::VisibleStateCallback::Lambda(&heard, 1, [&](bool v) { heard.push_back(v ? "1+" : "1-"); });
  const auto two =
      KxActivity::VisibleStateCallback::Lambda(&heard, 2, [&](bool v) { heard.push_back(v ? "2+" : "2-"); });
  KxActivity::AddOnChangeVisibleState(one);
  KxActivity::AddOnChangeVisibleState(two);
  // The plugin holds a single proxy for visibility, and the C++ side passes its calls on to each
  // subscriber.
  ASSERT_EQ(env.plugin.CallsTo("KxActivitySetCallbackChangeVisibleState").size(), 1u);
  // One call from the plugin reaches both subscribers, in the order in which they were added.
  env.plugin.ProxyArgument("KxActivitySetCallbackChangeVisibleState", 0)->OnCallback(engine::JavaArgs{false});
  EXPECT_EQ(heard, (std::vector<std::string>{"1-", "2-"}));
  KxActivity::RemoveOnChangeVisibleState(one);
  KxActivity::RemoveOnChangeVisibleState(two);
  KxActivity::AddOnChangeVisibleState(one);
  // The recorder keeps the earlier call, so 2 means one new registration since the first.
  EXPECT_EQ(env.plugin.CallsTo("KxActivitySetCallbackChangeVisibleState").size(), 2u)
      << "after everyone left, the next subscriber registers again";
}

TEST_F(PluginCallsTest, AnalyticsCalls) {
  // Without a value the event still carries one parameter, af_param_1 with an empty string.
  KxAppsflyerManager::LogEvent("TEST");
  // No parameters at all and an empty map both send a count of 0, but the first passes null arrays
  // and the second passes empty ones.
  KxAppsflyerManager::LogRichEvent("af_level_achieved");
  KxAppsflyerManager::LogRichEvent("af_empty", KxAppsflyerManager::Parameters{});
  // The parameters arrive sorted by key, so af_quantity comes before af_revenue although it is
  // given last. Keys and values travel as two arrays that match by position.
  KxAppsflyerManager::LogRichEvent(
      "af_purchase",
      KxAppsflyerManager::Parameters{{"af_currency", "USD"}, {"af_revenue", "0.99"}, {"af_quantity", "1"}});
  KxAppsflyerManager::LogPurchase("Gold pack", "USD", "0.99", "tx-42");
  env.plugin.SetResult("KxAppsflyerGetUserID", "user-1");
  EXPECT_EQ(KxAppsflyerManager::KxAppsFlyerGetAppsFlyerUID(), "user-1");
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{
                "KxAppsflyerLogRichEvent(\"TEST\", 1, [\"af_param_1\"], [\"\"])",
                "KxAppsflyerLogRichEvent(\"af_level_achieved\", 0, null, null)",
                "KxAppsflyerLogRichEvent(\"af_empty\", 0, [], [])",
                "KxAppsflyerLogRichEvent(\"af_purchase\", 3, [\"af_currency\", \"af_quantity\", \"af_revenue\"], "
                "[\"USD\", \"1\", \"0.99\"])",
                "KxAppsflyerLogPurchase(\"\", \"\", \"\", \"USD\", \"0.99\")", "KxAppsflyerGetUserID()"}));
}

TEST_F(PluginCallsTest, ConsentIsForwardedAndARefusalStartsNothing) {
  // Gives the test an application whose quit request can be read: refusing consent must not ask
  // the game to quit.
  engine::Application app(std::make_unique<test::ScriptedPlatform>());
  KxAppsflyerManager::SetUserConsent(false);
  // Sends nothing after the refusal, so the consent call stays the only one recorded. Once consent
  // is given, each Initialize sends its own Init call.
  KxAppsflyerManager::Initialize();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"KxAppsflyerSetUserConsent(false)"}));
  EXPECT_FALSE(app.IsQuitRequested());
  KxAppsflyerManager::SetUserConsent(true);
  KxAppsflyerManager::Initialize();
  KxAppsflyerManager::Initialize();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"KxAppsflyerSetUserConsent(false)", "KxAppsflyerSetUserConsent(true)",
                                               "KxAppsflyerInit(\"ingot-desktop-dev-key\", true)",
                                               "KxAppsflyerInit(\"ingot-desktop-dev-key\", true)"}))
      << "no guard against a second start";
}

TEST_F(PluginCallsTest, VibrationSendsThePresetOfItsKindWhenBothSwitchesAllow) {
  // Duration and amplitude come from the preset of the kind: 35 and 200 for ImpactHeavy, 15 and 15
  // for Selection. None sends no call, so two calls are expected from three plays.
  KxVibrationManager::PlayVibration(VibrationType::ImpactHeavy);
  KxVibrationManager::PlayVibration(VibrationType::Selection);
  KxVibrationManager::PlayVibration(VibrationType::None);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"KxVibrationManagerPlayVibration(35L, 200, false)",
                                               "KxVibrationManagerPlayVibration(15L, 15, true)"}));
  EXPECT_TRUE(KxVibrationManager::IsAnyVibrationAvailable());
  EXPECT_FALSE(KxVibrationManager::IsVibrationAvailable(VibrationType::Pop));

  // Drops the two calls above, so the empty list at the end speaks only for the plays made with a
  // switch off.
  env.plugin.Clear();
  KxVibrationManager::SetIsVibrationEnabled(false);
  EXPECT_FALSE(env.OnDisk()->HasKey("Vibration")) << "written at the next flush";
  KxVibrationManager::PlayVibration(VibrationType::ImpactHeavy);
  // The player's switch goes back on before the asset's goes off, so each play is blocked by
  // exactly one of the two.
  KxVibrationManager::SetIsVibrationEnabled(true);
  KxVibrationSettings::Instance()->isVibrationOn = false;
  KxVibrationManager::PlayVibration(VibrationType::ImpactHeavy);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PluginCallsTest, AMissingDuplicateOrDisabledPresetPlaysNothingAndRaisesNothing) {
  // A separate object with a list of its own, so the lookup that the manager uses is not built
  // yet.
  KxVibrationSettings settings;
  settings.vibrationSettingsList = {{VibrationType::Pop, 15, 10, true},
                                    {VibrationType::Pop, 99, 99, false},
                                    {VibrationType::Peek, 20, 30, false},
                                    {VibrationType::Alert, 150, 50, false, true}};
  engine::ScopedLogCapture log;
  // Four entries with Pop listed twice leave Pop, Peek and Alert.
  EXPECT_EQ(settings.DefaultAndroidPresets().size(), 3u) << "the presets after the duplicate are kept";
  EXPECT_EQ(settings.GetAndroidVibrationPreset(VibrationType::Pop)->milliseconds, 15) << "the first of the two";
  EXPECT_EQ(settings.GetAndroidVibrationPreset(VibrationType::Peek)->amplitude, 30);
  // A kind that is not in the list gives an empty result and one log entry, so callers have to
  // check before they dereference.
  EXPECT_FALSE(settings.GetAndroidVibrationPreset(VibrationType::Cancel));
  EXPECT_EQ(log.Count("Pop is listed twice"), 1);
  EXPECT_EQ(log.Count("no preset for Cancel"), 1);
  // Through the manager and the shipped asset.
  KxVibrationManager::PlayVibration(VibrationType::Cancel);  // builds the lookup from the shipped list
  // This entry has true in its fifth field, as the Alert entry above does. The play still goes
  // out, from the lookup that the Cancel call built before the edit.
  KxVibrationSettings::Instance()->vibrationSettingsList = {{VibrationType::Alert, 150, 50, false, true}};
  KxVibrationManager::PlayVibration(VibrationType::Alert);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"KxVibrationManagerPlayVibration(50L, 70, false)",
                                               "KxVibrationManagerPlayVibration(150L, 50, false)"}))
      << "edits after the first lookup change nothing until the asset is loaded again";
}

TEST_F(PluginCallsTest, DeviceCalls) {
  // Android's own class, addressed by its full name with $ for the nested class, without the
  // plugin's package prefix.
  env.plugin.SetStaticField("android.os.Build$VERSION", "RELEASE", "13");
  EXPECT_EQ(DeviceInfo::OperationSystemVersion(), "13");
  EXPECT_EQ(DeviceInfo::OperationSystemVersion(), "13");
  EXPECT_EQ(env.plugin.FoundClasses(),
            (std::vector<std::string>{"android.os.Build$VERSION", "android.os.Build$VERSION"}))
      << "a new handle on each read";
  env.plugin.SetResult("KxNetworkReachabilityNetworkStatus", 2);
  // An empty setter is enough, because this test never calls the proxy that the source registers.
  Reachability::Setter none;
  // Construction already registers the proxy through Init, so Init is recorded ahead of the status
  // query.
  ReachabilityAndroid source(none);
  EXPECT_EQ(source.GetNetworkStatus(), NetworkStatus::ReachableViaWiFi);
  // Reading the static field twice adds nothing here: field reads show up among the found classes,
  // not among the calls.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"KxNetworkReachabilityInit(" + Proxy("KxNetworkReachabilityInit", 0) + ")",
                                      "KxNetworkReachabilityNetworkStatus()"}));
  EXPECT_EQ(env.plugin.FoundClasses().back(), "com.kxcorekit.KxNetworkReachability.KxNetworkReachability");
}

}  // namespace
}  // namespace game
