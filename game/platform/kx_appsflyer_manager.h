#pragma once

#include "game/util/class_state.h"

namespace game {

// The install-attribution SDK facade. Consent must be declared before the SDK starts. The desktop
// host has no SDK: the plugin calls are written to the development-build log.
class KxAppsflyerManager {
 public:
  static constexpr const char* METHOD_INIT = "KxAppsflyerInit";
  static constexpr const char* METHOD_SET_CONSENT = "KxAppsflyerSetUserConsent";

  // The plugin always receives true, whatever is passed.
  static void SetUserConsent(bool isConsentAvailable);
  // Before SetUserConsent: an error (also in release builds) and an orderly quit.
  static void Initialize();

  static bool IsConsentSpecified() { return isConsentSpecified; }

 private:
  static ClassValue<bool> isConsentSpecified;
};

}  // namespace game
