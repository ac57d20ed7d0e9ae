#include "game/platform/kx_activity.h"

#include <string>

#include "engine/app/application.h"
#include "engine/core/log.h"

namespace game {

ClassEvent<bool> KxActivity::callbackChangeVisibleState;
ClassValue<bool> KxActivity::debugEnabled;
ClassValue<const void*> KxActivity::hostRegistration;

void KxActivity::SetDebugEnable(bool value) { debugEnabled = value; }

void KxActivity::ShowToast(std::string_view text) {
  // A toast is shown to the player whatever the build, so it is written whatever the build.
  engine::Log::Info("toast: " + std::string(text));
}

void KxActivity::RegisterWithHost() {
  engine::Application* app = engine::Application::Current();
  if (!app || hostRegistration == app) return;
  hostRegistration = app;
  app->OnPause +=
      engine::Delegate<void(bool)>::Lambda(&hostRegistration, 0, [](bool paused) { ReportVisibleState(!paused); });
}

void KxActivity::AddOnChangeVisibleState(VisibleStateCallback callback) {
  callbackChangeVisibleState.Add(std::move(callback));
  RegisterWithHost();
}

void KxActivity::RemoveOnChangeVisibleState(const VisibleStateCallback& callback) {
  callbackChangeVisibleState.Remove(callback);
}

void KxActivity::ReportVisibleState(bool isVisible) { callbackChangeVisibleState.Raise(isVisible); }

}  // namespace game
