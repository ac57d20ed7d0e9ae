#pragma once

#include "game/util/class_state.h"
#include "game/util/date_time.h"

namespace game {

// The application's lifecycle events. ApplicationManager raises them and inherits them, so the
// start-up names them ApplicationManager::OnApplicationStarted; every subsystem below the start-up
// subscribes here, without depending on what the start-up wires.
class ApplicationEvents {
 public:
  static ClassEvent<> OnApplicationLoaded;
  static ClassEvent<> OnApplicationStarted;
  static ClassEvent<> OnApplicationMemoryWarning;
  static ClassEvent<bool, TimeSpan> OnApplicationSuspend;  // (isEnteredBackground, interval)
  static ClassEvent<bool> OnApplicationPaused;
  static ClassEvent<> OnApplicationUnload;
  static ClassEvent<> OnApplicationVersionChanged;
  static ClassEvent<> OnEscapeButtonClicked;
};

}  // namespace game
