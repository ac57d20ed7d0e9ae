#pragma once

#include <string>

#include "engine/serialize/type_builder.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// The analytics service's account: the application's id there and the SDK key ("Resources/
// KxAppsflyerSettings.asset"). The key is passed to the SDK only, never logged.
class KxAppsflyerSettings final : public ScriptableSingleton<KxAppsflyerSettings> {
 public:
  std::string appID;
  std::string devKey;

  static std::string AppID() { return Instance()->appID; }
  static std::string DevKey() { return Instance()->devKey; }

  static void Describe(engine::TypeBuilder<KxAppsflyerSettings>& t) {
    t.Field("appID", &KxAppsflyerSettings::appID);
    t.Field("devKey", &KxAppsflyerSettings::devKey);
  }
};

}  // namespace game
