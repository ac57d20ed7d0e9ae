#pragma once

#include <map>

#include "engine/serialize/type_builder.h"
#include "game/app/simple_manager.h"
#include "game/gameplay/taptic_type.h"
#include "game/platform/vibration_type.h"

namespace game {

// Turns game moments into vibrations: each TapticType the designers map plays its vibration
// through the platform; moments without an entry are silent.
class TapticManager final : public SimpleManager {
 public:
  std::map<TapticType, VibrationType> taptics;  // designer data

  void Play(TapticType type);
  // The running game's manager, made on first request; none when there is no game (tests, tools).
  static TapticManager* ForGame();
  static void PlayForGame(TapticType type);

  static void Describe(engine::TypeBuilder<TapticManager>& t);
};

}  // namespace game
