#include "game/app/application_events.h"

namespace game {

engine::Event<> ApplicationEvents::OnApplicationLoaded;
engine::Event<> ApplicationEvents::OnApplicationStarted;
engine::Event<> ApplicationEvents::OnApplicationMemoryWarning;
engine::Event<bool, TimeSpan> ApplicationEvents::OnApplicationSuspend;
engine::Event<bool> ApplicationEvents::OnApplicationPaused;
engine::Event<> ApplicationEvents::OnApplicationUnload;
engine::Event<> ApplicationEvents::OnApplicationVersionChanged;
engine::Event<> ApplicationEvents::OnEscapeButtonClicked;

void ApplicationEvents::ResetClassState() {
  for (engine::Event<>* e : {&OnApplicationLoaded, &OnApplicationStarted, &OnApplicationMemoryWarning,
                             &OnApplicationUnload, &OnApplicationVersionChanged, &OnEscapeButtonClicked})
    e->Clear();
  OnApplicationSuspend.Clear();
  OnApplicationPaused.Clear();
}

}  // namespace game
