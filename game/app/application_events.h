#pragma once

#include "engine/core/event.h"
#include "game/util/date_time.h"

namespace game {

// The application's lifecycle events. ApplicationManager raises them and inherits them, so the
// start-up names them ApplicationManager::OnApplicationStarted; every subsystem below the start-up
// subscribes here, without depending on what the start-up wires.
class ApplicationEvents {
 public:
  static engine::Event<> OnApplicationLoaded;
  static engine::Event<> OnApplicationStarted;
  static engine::Event<> OnApplicationMemoryWarning;
  static engine::Event<bool, TimeSpan> OnApplicationSuspend;  // (isEnteredBackground, interval)
  static engine::Event<bool> OnApplicationPaused;
  static engine::Event<> OnApplicationUnload;
  static engine::Event<> OnApplicationVersionChanged;
  static engine::Event<> OnEscapeButtonClicked;

  static void ResetClassState();
};

}  // namespace game
