#pragma once

#include <string>

#include "engine/serialize/type_builder.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// The game at the games service ("Resources/KxGPGSSettings.asset"): its application id, and the
// OAuth web client id for server auth codes (empty: none).
class KxGPGSSettings final : public ScriptableSingleton<KxGPGSSettings> {
 public:
  std::string appId;
  std::string webClientId;

  static std::string AppId() { return Instance()->appId; }
  static std::string WebClientId() { return Instance()->webClientId; }

  static void Describe(engine::TypeBuilder<KxGPGSSettings>& t) {
    t.Field("appId", &KxGPGSSettings::appId);
    t.Field("webClientId", &KxGPGSSettings::webClientId);
  }
};

}  // namespace game
