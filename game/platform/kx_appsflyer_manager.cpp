#include "game/platform/kx_appsflyer_manager.h"

#include <string>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "game/util/custom_debug.h"

namespace game {

ClassValue<bool> KxAppsflyerManager::isConsentSpecified;

void KxAppsflyerManager::SetUserConsent(bool) {
  CustomDebug::Log(std::string(METHOD_SET_CONSENT) + "(true)");
  isConsentSpecified = true;
}

void KxAppsflyerManager::Initialize() {
  if (!isConsentSpecified) {
    engine::Log::Error("You should call SetUserConsent method before Initialize!");
    if (engine::Application* app = engine::Application::Current()) app->Quit();
    return;
  }
  CustomDebug::Log(std::string(METHOD_INIT) + "(devKey, " + (CustomDebug::Enable() ? "true" : "false") + ")");
}

}  // namespace game
