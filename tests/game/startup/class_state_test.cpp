/*
 * Proves that a single ClassState::ResetAll call returns a range of class-level state to its
 * starting value: event subscriber lists, singletons, static flags and preferences kept without a
 * store. A table pairs a step that dirties each holder with a check that tells whether it looks
 * new. The test resets, dirties the holders one after another while confirming that each check
 * notices, then resets once more and expects the checks to pass. The holders are dirty together at
 * the second reset, so one call has to clear the lot.
 */
#include "game/util/class_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/delegate.h"
#include "engine/java/recording_bridge.h"
#include "game/app/application_events.h"
#include "game/app/game_manager.h"
#include "game/app/updater.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/platform/kx_activity.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_appsflyer_manager.h"
#include "game/platform/kx_memory_warning_manager.h"
#include "game/platform/kx_system_popup_manager.h"
#include "game/platform/reachability_handler.h"
#include "game/startup/kx_application_state_register.h"

namespace game {
namespace {

// Both functions must look at the same state: `fresh` has to turn false right after `use` and true
// again after a reset. `name` only labels a failure.
struct Holder {
  const char* name;
  std::function<void()> use;    // leaves state behind
  std::function<bool()> fresh;  // as a fresh process has it
};

// Bind takes its target as a template argument, so each delegate signature needs a named function.
// The bodies are empty because the test only counts subscribers.
void Nothing() {}
void NothingBool(bool) {}
void NothingFloat(float) {}

// A new run in the same process starts fresh with one call, whatever the classes: every holder
// forgets itself where it is declared, without being named in a list of resets.
TEST(ClassStateTest, ResetAllForgetsEveryClassLevelEventAndValueOfTheGame) {
  const Holder holders[] = {
      {"ApplicationEvents::OnApplicationStarted",
       [] { ApplicationEvents::OnApplicationStarted += engine::Delegate<void()>::Bind<&Nothing>(); },
       [] { return ApplicationEvents::OnApplicationStarted.Count() == 0; }},
      {"ApplicationEvents::OnApplicationPaused",
       [] { ApplicationEvents::OnApplicationPaused += engine::Delegate<void(bool)>::Bind<&NothingBool>(); },
       [] { return ApplicationEvents::OnApplicationPaused.Count() == 0; }},
      {"GameManager::OnTouchLockChanged",
       [] { GameManager::OnTouchLockChanged += engine::Delegate<void(bool)>::Bind<&NothingBool>(); },
       [] { return GameManager::OnTouchLockChanged.Count() == 0; }},
      {"KxApplicationStateRegister::OnApplicationEnteredBackground",
       [] {
         KxApplicationStateRegister::OnApplicationEnteredBackground +=
             engine::Delegate<void(bool)>::Bind<&NothingBool>();
       },
       [] { return KxApplicationStateRegister::OnApplicationEnteredBackground.Count() == 0; }},
      {"Updater (a Singleton)",
       [] { Updater::Instance()->OnUpdate += engine::Delegate<void(float)>::Bind<&NothingFloat>(); },
       [] { return Updater::Instance()->OnUpdate.Count() == 0; }},
      {"KxAndroidJavaSingletone class name", [] { KxAndroidJavaSingletone<KxActivity>::RegisterClassName("KxOther"); },
       [] { return KxAndroidJavaSingletone<KxActivity>::QualifiedName() == "com.kxcorekit.KxActivity.KxActivity"; }},
      {"KxAppsflyerManager consent", [] { KxAppsflyerManager::SetUserConsent(true); },
       [] { return !KxAppsflyerManager::IsConsentSpecified(); }},
      {"KxMemoryWarningManager",
       [] { KxMemoryWarningManager::RegisterMemoryWarning(engine::Delegate<void()>::Bind<&Nothing>()); },
       [] { return !KxMemoryWarningManager::IsInitialized(); }},
      {"KxSystemPopupManager", [] { KxSystemPopupManager::Initialize(nullptr); },
       [] { return !KxSystemPopupManager::IsInitialized(); }},
      {"ReachabilityHandler",
       [] { ReachabilityHandler::Instance()->SetNetworkStatus(NetworkStatus::ReachableViaWiFi); },
       [] { return ReachabilityHandler::Instance()->GetNetworkStatus() == NetworkStatus::NotReachable; }},
      {"CustomPlayerPrefs without a store", [] { CustomPlayerPrefs::SetInt("class_state_probe", 7, false); },
       [] { return CustomPlayerPrefs::GetInt("class_state_probe", 0) == 0; }},
  };
  // The scoped bridge holds a pointer to `plugin`, so `plugin` is declared first and destroyed
  // last.
  engine::RecordingBridge plugin;
  engine::ScopedJavaBridge usePlugin(&plugin);
  // Leftovers from another test in this process could make `fresh` false even if `use` did
  // nothing, so the table starts from a reset.
  ClassState::ResetAll();
  for (const Holder& h : holders) {
    h.use();
    // Guards against an empty case. The preference probe stores 7 and reads with a default of 0,
    // so it differs here; storing 0 would pass the last loop without proving anything.
    EXPECT_FALSE(h.fresh()) << h.name << ": the case leaves no state behind, so it shows nothing";
  }
  ClassState::ResetAll();
  for (const Holder& h : holders) EXPECT_TRUE(h.fresh()) << h.name << " kept its state across a reset";
}

}  // namespace
}  // namespace game
