/*
 * Defines the single shared instance of each lifecycle event. The class only declares them, so
 * code using an event would not link without its definition here.
 */
#include "game/app/application_events.h"

namespace game {

ClassEvent<> ApplicationEvents::OnApplicationLoaded;
ClassEvent<> ApplicationEvents::OnApplicationStarted;
ClassEvent<> ApplicationEvents::OnApplicationMemoryWarning;
ClassEvent<bool, TimeSpan> ApplicationEvents::OnApplicationSuspend;
ClassEvent<bool> ApplicationEvents::OnApplicationPaused;
ClassEvent<> ApplicationEvents::OnApplicationUnload;
ClassEvent<> ApplicationEvents::OnApplicationVersionChanged;
ClassEvent<> ApplicationEvents::OnEscapeButtonClicked;

}  // namespace game
