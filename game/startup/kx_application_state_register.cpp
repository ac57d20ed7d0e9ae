/*
 * Connects one static callback to the activity's visibility reports and passes each on as an event
 * with the sense reversed: a report of true (visible) goes out as false (not in the background).
 */
#include "game/startup/kx_application_state_register.h"

#include "game/platform/kx_activity.h"

namespace game {

ClassEvent<bool> KxApplicationStateRegister::OnApplicationEnteredBackground;

void KxApplicationStateRegister::Initialize() {
  const auto handler = KxActivity::VisibleStateCallback::Bind<&KxApplicationStateRegister::ApplicationChangedState>();
  // Once, however often the application starts within one process.
  KxActivity::RemoveOnChangeVisibleState(handler);
  KxActivity::AddOnChangeVisibleState(handler);
}

void KxApplicationStateRegister::ApplicationChangedState(bool isVisible) {
  OnApplicationEnteredBackground.Raise(!isVisible);
}

}  // namespace game
