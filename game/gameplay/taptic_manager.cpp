#include "game/gameplay/taptic_manager.h"

#include "game/platform/kx_vibration_manager.h"

namespace game {

void TapticManager::Play(TapticType type) {
  auto it = taptics.find(type);
  if (it != taptics.end()) KxVibrationManager::PlayVibration(it->second);
}

void TapticManager::Describe(engine::TypeBuilder<TapticManager>& t) {
  t.Base<SimpleManager>();
  t.Field("taptics", &TapticManager::taptics);
}

}  // namespace game
