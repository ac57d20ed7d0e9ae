/*
 * Passes consent, start-up, events and purchases to the plugin through static bridge calls.
 * SetUserConsent has to come before Initialize, because it fills the two flags that decide whether
 * the SDK starts, stays off or the application quits.
 */
#include "game/platform/kx_appsflyer_manager.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_appsflyer_events.h"
#include "game/platform/kx_appsflyer_settings.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
using AppsflyerPlugin = KxAndroidJavaSingletone<KxAppsflyerManager>;
}

// Kept apart from the answer itself, so that a refusal can be told from a question not yet
// answered.
ClassValue<bool> KxAppsflyerManager::isConsentSpecified;
ClassValue<bool> KxAppsflyerManager::isConsentGiven;

void KxAppsflyerManager::SetUserConsent(bool isConsentAvailable) {
  AppsflyerPlugin::CallStatic(METHOD_SET_CONSENT, {isConsentAvailable});
  isConsentSpecified = true;
  isConsentGiven = isConsentAvailable;
}

void KxAppsflyerManager::Initialize() {
  if (!isConsentSpecified) {
    engine::Log::Error("You should call SetUserConsent method before Initialize!");
    if (engine::Application* app = engine::Application::Current()) app->Quit();
    return;
  }
  // A refusal is a normal outcome, unlike the missing call above: the game goes on and the
  // plugin's init method is not called.
  if (!isConsentGiven) {
    CustomDebug::Log("KxAppsflyerManager: the user refused consent, the SDK does not start");
    return;
  }
  AppsflyerPlugin::CallStatic(METHOD_INIT, {KxAppsflyerSettings::DevKey(), CustomDebug::Enable()});
}

// A single value travels as a rich event with one entry, under the key PARAM_1.
void KxAppsflyerManager::LogEvent(std::string_view eventName, std::string_view value) {
  LogRichEvent(eventName, Parameters{{KxAppsflyerEvents::PARAM_1, std::string(value)}});
}

void KxAppsflyerManager::LogRichEvent(std::string_view eventName, const std::optional<Parameters>& parameters) {
  // Absent parameters go out as count 0 with null arrays that still carry their kind; an empty set
  // takes the path below and sends empty arrays.
  if (!parameters) {
    AppsflyerPlugin::CallStatic(METHOD_LOG_RICH_EVENT,
                                {eventName, 0, engine::JavaValue::Null(engine::JavaKind::StringArray),
                                 engine::JavaValue::Null(engine::JavaKind::StringArray)});
    return;
  }
  // Filled in one loop so that each key and its value share a position; two parameters give a
  // count of 2 and two arrays of length 2.
  engine::JavaStringArray keys, values;
  for (const auto& [key, value] : *parameters) {
    keys.emplace_back(key);
    values.emplace_back(value);
  }
  AppsflyerPlugin::CallStatic(METHOD_LOG_RICH_EVENT, {eventName, static_cast<std::int32_t>(parameters->size()),
                                                      std::move(keys), std::move(values)});
}

// The plugin takes the values in another order than this method does, and since all are text, a
// swapped pair would still compile. The two unnamed arguments are not sent.
void KxAppsflyerManager::LogPurchase(std::string_view, std::string_view currencyCode, std::string_view price,
                                     std::string_view, std::string_view androidPurchaseDataJson,
                                     std::string_view androidPurchaseSignature, std::string_view androidPublicKey) {
  AppsflyerPlugin::CallStatic(
      METHOD_LOG_PURCHASE, {androidPublicKey, androidPurchaseSignature, androidPurchaseDataJson, currencyCode, price});
}

std::string KxAppsflyerManager::KxAppsFlyerGetAppsFlyerUID() {
  return AppsflyerPlugin::CallStatic<std::string>(METHOD_GET_USER_ID);
}

}  // namespace game
