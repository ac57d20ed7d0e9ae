#pragma once

#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager_type.h"
#include "game/app/application_events.h"
#include "game/app/updater.h"
#include "game/util/date_time.h"
#include "game/util/singleton_component.h"

namespace game {

// The root of the running game, on the root object of the start scene. On creation it fixes the
// display settings, creates the always-existing managers and announces the phases of start-up; it
// forwards frames, physics steps and late frames to the Updater, turns pause, background, memory and
// quit notices into events, flushes the preferences where the process may be killed, and quits on a
// second Back press within 2 seconds. Once the application has started it shows the start screen
// with the first level behind it.
class ApplicationManager final : public SingletonComponent<ApplicationManager>, public ApplicationEvents {
 public:
  static constexpr float TimeForCloseDouleEscapePress = 2.0f;
  static constexpr const char* ExitMessage = "Press Back to exit";

  // Designer data.
  std::vector<AlwaysExistingManagerType> preloadedManagerTypes;
  std::vector<AlwaysExistingManagerType> postloadedManagerTypes;

  Updater* UpdaterInstance();
  // The moment of the last change between foreground and background (local time); now when unknown.
  DateTime LastBackgroundStateChangeTime() const;
  void SetLastBackgroundStateChangeTime(const DateTime& value);
  // Erases every stored preference (an authoring-tool button).
  void ResetPrefs();

  const std::map<AlwaysExistingManagerType, engine::Ref<engine::GameObject>>& LoadedManagers() const {
    return loadedManagers;
  }
  bool IsQuitWindowOpen() const { return shouldQuitApp; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnApplicationPause(bool isPaused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<ApplicationManager>& t);

 private:
  void CreateManagers(const std::vector<AlwaysExistingManagerType>& types);
  void StartApplication();
  void StartGame();
  void CheckSuspendEvent(bool isEnteredBackground);
  void CheckApplicationVersion();
  void ClickEscapeButton();
  void CloseQuitWindow();
  void MemoryWarningCallback();
  void KxApplicationStateRegister_OnApplicationEnteredBackground(bool isEnteredBackground);

  std::map<AlwaysExistingManagerType, engine::Ref<engine::GameObject>> loadedManagers;
  Updater* updaterInstance = nullptr;
  bool shouldQuitApp = false;
};

}  // namespace game
