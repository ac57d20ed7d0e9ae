/*
 * Looks up the vibration mapped to a game moment and plays it through the platform; PlayForGame
 * first finds the running game's manager.
 */
#include "game/gameplay/taptic_manager.h"

#include "game/app/game_manager.h"
#include "game/platform/kx_vibration_manager.h"

namespace game {

void TapticManager::Play(TapticType type) {
  // Uses find because operator[] would insert an entry for an unmapped moment.
  auto it = taptics.find(type);
  if (it != taptics.end()) KxVibrationManager::PlayVibration(it->second);
}

TapticManager* TapticManager::ForGame() {
  GameManager* game = GameManager::InstanceIfExist();
  return game ? game->GetSimpleManager<TapticManager>(SimpleManagerType::Taptic) : nullptr;
}

void TapticManager::PlayForGame(TapticType type) {
  if (TapticManager* taptic = ForGame()) taptic->Play(type);
}

void TapticManager::Describe(engine::TypeBuilder<TapticManager>& t) {
  t.Base<SimpleManager>();
  t.Field("taptics", &TapticManager::taptics);
}

}  // namespace game
