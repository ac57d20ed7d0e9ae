/*
 * Brings the game up in two rounds of managers and then passes the engine's callbacks on. Awake
 * creates the preloaded list, raises the loaded event and hands over to StartApplication, which
 * creates the postloaded list, raises the started event and only then opens the first screen and
 * level. Both rounds fill the same map, so a type is kept at most once across the two lists. The
 * stored moment of the last background change links one run to the next: CheckSuspendEvent
 * measures from it and then replaces it.
 */
#include "game/startup/application_manager.h"

#include "engine/app/application.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/serialize/type_builder.h"
#include "game/app/common_utills.h"
#include "game/app/content_storage.h"
#include "game/app/initializable.h"
#include "game/app/object_creator.h"
#include "game/app/scheduler.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/persistence/game_prefs.h"
#include "game/persistence/statistics/statistics_manager.h"
#include "game/platform/kx_activity.h"
#include "game/platform/kx_memory_warning_manager.h"
#include "game/platform/kx_splash_screen.h"
#include "game/platform/kx_system_popup_manager.h"
#include "game/platform/kx_vibration_manager.h"
#include "game/progression/levels_manager.h"
#include "game/startup/kx_application_state_register.h"
#include "game/ui/gui_manager.h"
#include "game/util/custom_debug.h"
#ifdef INGOT_DEVELOPMENT_BUILD
#include "game/devmenu/dev_tools.h"
#endif

namespace game {

namespace {
using BoolHandler = engine::Delegate<void(bool)>;
}

// Looked up on first use and then kept, because the three frame callbacks below ask for it again
// and again.
Updater* ApplicationManager::UpdaterInstance() {
  if (!updaterInstance) updaterInstance = Updater::Instance();
  return updaterInstance;
}

DateTime ApplicationManager::LastBackgroundStateChangeTime() const {
  return CustomPlayerPrefs::GetDateTime(GamePrefs::LastBackgroundStateChangeTime, DateTime::Now());
}

void ApplicationManager::SetLastBackgroundStateChangeTime(const DateTime& value) {
  // The false leaves the write to a later flush; CheckSuspendEvent passes true when the moment
  // must reach the disk at once.
  CustomPlayerPrefs::SetDateTime(GamePrefs::LastBackgroundStateChangeTime, value, false);
}

void ApplicationManager::ResetPrefs() { CustomPlayerPrefs::DeleteAll(); }

void ApplicationManager::Awake() {
  // The base class goes first, so that the check below compares this object with the instance
  // already settled.
  SingletonComponent<ApplicationManager>::Awake();
  if (InstanceIfExist() != this) {
    // A copy of the start scene (in a manager or level template, say) must not start a second
    // application inside the first, nor forward its frames twice.
    CustomDebug::LogError("ApplicationManager: a second application object in '" + GetGameObject()->Name() +
                              "' is switched off; only the start scene may hold one",
                          this);
    SetEnabled(false);
    return;
  }
  // It and its managers live until the process ends.
  if (engine::Scene* scene = GetScene()) scene->DontDestroyOnLoad(GetGameObject());
  // The splash covers the screen while everything below is made.
  if (engine::Scene* scene = GetScene()) KxSplashScreen::Show(*scene);
  KxApplicationStateRegister::Initialize();
  // OnDestroy removes this handler with a delegate built from the same object and method; change
  // both together.
  KxMemoryWarningManager::RegisterMemoryWarning(
      engine::Delegate<void()>(this, &ApplicationManager::MemoryWarningCallback));
  KxActivity::SetDebugEnable(CustomDebug::Enable());
  if (engine::Application* app = engine::Application::Current()) {
    app->SetTargetFrameRate(60);
    app->SetVSyncCount(0);
    app->SetOrientation(engine::ScreenOrientation::Portrait);
    app->SetScreenNeverSleeps(true);
  }
  CreateManagers(preloadedManagerTypes);
  // Raised after the first round, so preloaded managers that subscribed in Initialize hear it,
  // while postloaded ones do not exist yet.
  OnApplicationLoaded.Raise();
  KxSystemPopupManager::Initialize(nullptr);
  StartApplication();
}

void ApplicationManager::StartApplication() {
  KxVibrationManager::Initialize();
  CreateManagers(postloadedManagerTypes);
  // A launch counts as a return to the foreground, so the time since the stored moment goes out as
  // time away. That report waits for the end of the frame and thus follows the started event and
  // the first screen.
  CheckSuspendEvent(false);
  CheckApplicationVersion();
  // The result is not needed. The call has the storage looked up before the started event even
  // when both manager lists are empty.
  ContentStorage::Instance();
  OnApplicationStarted.Raise();
  StartGame();
#ifdef INGOT_DEVELOPMENT_BUILD
  DevTools::Install(GetGameObject());
#endif
}

// The managers that take part live below the start-up, so the start-up strings them together.
void ApplicationManager::StartGame() {
  // The screen and the level do not depend on each other here: if one manager is absent, the other
  // part still starts.
  if (GuiManager* gui = GuiManager::Instance()) {
    if (ScreenController* screens = gui->Screens()) screens->Show(GuiScreenType::Start, false);
  }
  if (LevelsManager* levels = LevelsManager::Instance()) levels->CreateLevel();
}

// Creates the listed managers strictly in order. An entry that cannot be used is logged and
// skipped, so one bad entry does not stop the rest.
void ApplicationManager::CreateManagers(const std::vector<AlwaysExistingManagerType>& types) {
  for (AlwaysExistingManagerType type : types) {
    // The map outlives the call, so this also catches a type that stands once in each of the two
    // lists.
    if (loadedManagers.count(type)) {
      CustomDebug::LogError("ApplicationManager: manager " + engine::EnumName(type) + " is listed twice", this);
      continue;
    }
    std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(type);
    if (!tmpl) {
      CustomDebug::LogError("ApplicationManager: no template for manager " + engine::EnumName(type), this);
      continue;
    }
    // Inactive children are searched too. Such a template would bring a second application object
    // into the running one, which Awake would then have to switch off.
    if (tmpl->Root() && tmpl->Root()->GetComponentInChildren<ApplicationManager>(true)) {
      const auto& storage = ContentStorage::Instance()->alwaysExistingManagersStorage;
      CustomDebug::LogError("ApplicationManager: content storage " + (storage ? storage->Name() : std::string()) +
                                ": at /prefabs/" + engine::EnumName(type) + ": the template \"" + tmpl->Name() +
                                "\" holds an ApplicationManager; the manager is not created",
                            this);
      continue;
    }
    engine::GameObject* instance = ObjectCreator::CreateObject(tmpl.get(), GetGameObject(), false, true);
    if (!instance) continue;
    if (auto* initializable = instance->GetComponent<IInitializable>()) {
      // Each manager is initialized before the next is created, so it can rely on those earlier in
      // the list but not on later ones.
      initializable->Initialize();
    } else {
      CustomDebug::LogError("ApplicationManager: the template of " + engine::EnumName(type) + " has no manager", this);
    }
    // Recorded even when the template had no manager component, so the object still shows in
    // LoadedManagers and a second entry of its type is refused.
    loadedManagers[type].Reset(instance);
  }
}

void ApplicationManager::OnEnable() {
  KxApplicationStateRegister::OnApplicationEnteredBackground +=
      BoolHandler(this, &ApplicationManager::KxApplicationStateRegister_OnApplicationEnteredBackground);
}

void ApplicationManager::OnDisable() {
  // The delegate must equal the one added in OnEnable, or the handler would stay subscribed while
  // the component is disabled.
  KxApplicationStateRegister::OnApplicationEnteredBackground -=
      BoolHandler(this, &ApplicationManager::KxApplicationStateRegister_OnApplicationEnteredBackground);
}

void ApplicationManager::OnDestroy() {
  KxMemoryWarningManager::UnregisterMemoryWarning(
      engine::Delegate<void()>(this, &ApplicationManager::MemoryWarningCallback));
  SingletonComponent<ApplicationManager>::OnDestroy();
}

void ApplicationManager::KxApplicationStateRegister_OnApplicationEnteredBackground(bool isEnteredBackground) {
  CheckSuspendEvent(isEnteredBackground);
}

void ApplicationManager::Update() {
  // The Updater's clients run before the key check, so a press of Escape takes effect after their
  // work for the frame.
  UpdaterInstance()->CustomUpdate(GetScene()->GetTime().DeltaTime());
  if (engine::Application* app = engine::Application::Current();
      app && app->GetInput().GetKeyDown(engine::KeyCode::Escape))
    ClickEscapeButton();
}

void ApplicationManager::FixedUpdate() { UpdaterInstance()->CustomFixedUpdate(GetScene()->GetTime().FixedDeltaTime()); }

void ApplicationManager::LateUpdate() { UpdaterInstance()->CustomLateUpdate(GetScene()->GetTime().DeltaTime()); }

// The first press arms the quit and shows the toast; a second one quits if it comes before the
// scheduled call disarms it. Presses at 0 s and 1.5 s quit, while presses at 0 s and 2.5 s just
// show the toast twice. The event is raised on every press, the quitting one included.
void ApplicationManager::ClickEscapeButton() {
  if (shouldQuitApp) {
    if (engine::Application* app = engine::Application::Current()) app->Quit();
  } else {
    shouldQuitApp = true;
    KxActivity::ShowToast(ExitMessage);
    Scheduler::Instance()->CallMethodWithDelay(this,
                                               engine::Delegate<void()>(this, &ApplicationManager::CloseQuitWindow),
                                               TimeForCloseDouleEscapePress, false);
  }
  OnEscapeButtonClicked.Raise();
}

void ApplicationManager::CloseQuitWindow() { shouldQuitApp = false; }

void ApplicationManager::CheckSuspendEvent(bool isEnteredBackground) {
  // Read once, so the end of this interval is exactly the start of the next. Leaving at 10:00 and
  // returning at 10:05 reports 5 minutes away; leaving again at 10:20 reports 15 minutes of play.
  const DateTime now = DateTime::Now();
  // Measured between instants, so a daylight-saving change in between does not count.
  TimeSpan interval = now.ToUniversalTime() - LastBackgroundStateChangeTime().ToUniversalTime();
  // This also covers an empty store: the fallback moment is read just after `now`, which can make
  // the difference slightly negative.
  if (interval < TimeSpan::zero()) interval = TimeSpan::zero();  // the clock was set back
  if (isEnteredBackground) {
    OnApplicationSuspend.Raise(true, interval);
  } else {
    // The interval is captured by value because the call runs after this function has returned.
    // Leaving, above, is reported at once, since no further frame may come.
    CommonUtills::CallInEndOfFrame([interval] { OnApplicationSuspend.Raise(false, interval); });
  }
  // The pause flush may have come before this report, and a process in the background may be
  // killed without another: the moment of leaving goes to disk at once, or the next launch would
  // count the whole run as time away.
  CustomPlayerPrefs::SetDateTime(GamePrefs::LastBackgroundStateChangeTime, now, isEnteredBackground);
}

void ApplicationManager::CheckApplicationVersion() {
  const std::string stored = CustomPlayerPrefs::GetString(GamePrefs::ApplicationVersion, "");
  engine::Application* app = engine::Application::Current();
  const std::string current = app ? app->Version() : std::string();
  // A first launch just notes the version and raises nothing.
  if (stored.empty()) {
    CustomPlayerPrefs::SetString(GamePrefs::ApplicationVersion, current, false);
  } else if (current != stored) {
    // Stored before the event, so a listener that reads the preference finds the new version. Any
    // difference counts, a step back to an older version too.
    CustomPlayerPrefs::SetString(GamePrefs::ApplicationVersion, current, false);
    OnApplicationVersionChanged.Raise();
  }
}

void ApplicationManager::OnApplicationPause(bool isPaused) {
  // Flushed before anyone hears of the pause: the process may be killed from here on.
  if (isPaused) CustomPlayerPrefs::Save();
  OnApplicationPaused.Raise(isPaused);
}

void ApplicationManager::MemoryWarningCallback() {
  // The event comes before the save, so preferences that listeners change in answer are written as
  // well. OnApplicationPause does it the other way round.
  OnApplicationMemoryWarning.Raise();
  CustomPlayerPrefs::Save();
}

void ApplicationManager::OnApplicationQuit() {
  OnApplicationUnload.Raise();
  // InstanceIfExist does not create a manager during shutdown; without one, the local statistics
  // object stands in.
  StatisticsManager* statistics = StatisticsManager::InstanceIfExist();
  CommonStatistics fallback;
  CommonStatistics* common = statistics && statistics->CommonStats() ? statistics->CommonStats() : &fallback;
  // Cleared only now, so this class leaves the first-launch mark standing for the whole first run.
  if (common->IsFirstLaunch()) common->SetIsFirstLaunch(false);
  CustomPlayerPrefs::Save();
}

void ApplicationManager::Describe(engine::TypeBuilder<ApplicationManager>& t) {
  // The strings are the keys under which designer data stores the lists, so renaming one means
  // changing the content too.
  t.Field("preloadedManagerTypes", &ApplicationManager::preloadedManagerTypes);
  t.Field("postloadedManagerTypes", &ApplicationManager::postloadedManagerTypes);
}

}  // namespace game
