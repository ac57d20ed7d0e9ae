#include "game/platform/kx_appsflyer_manager.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "game/app/class_state.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_appsflyer_events.h"
#include "game/platform/kx_appsflyer_settings.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {

using Plugin = KxAndroidJavaSingletone<KxAppsflyerManager>;

struct ConsentState {
  bool isConsentSpecified = false;
  bool isConsentGiven = false;
};

ConsentState& Consent() {
  static ConsentState* state = [] {
    static ConsentState s;
    ClassState::OnReset([] { s = ConsentState{}; });
    return &s;
  }();
  return *state;
}

}  // namespace

bool KxAppsflyerManager::IsConsentSpecified() { return Consent().isConsentSpecified; }
bool KxAppsflyerManager::IsConsentGiven() { return Consent().isConsentGiven; }

void KxAppsflyerManager::SetUserConsent(bool isConsentAvailable) {
  Plugin::CallStatic(METHOD_SET_CONSENT, {isConsentAvailable});
  Consent().isConsentSpecified = true;
  Consent().isConsentGiven = isConsentAvailable;
}

void KxAppsflyerManager::Initialize() {
  if (!Consent().isConsentSpecified) {
    engine::Log::Error("You should call SetUserConsent method before Initialize!");
    if (engine::Application* app = engine::Application::Current()) app->Quit();
    return;
  }
  if (!Consent().isConsentGiven) {
    CustomDebug::Log("KxAppsflyerManager: the user refused consent, the SDK does not start");
    return;
  }
  Plugin::CallStatic(METHOD_INIT, {KxAppsflyerSettings::DevKey(), CustomDebug::Enable()});
}

void KxAppsflyerManager::LogEvent(std::string_view eventName, std::string_view value) {
  LogRichEvent(eventName, Parameters{{KxAppsflyerEvents::PARAM_1, std::string(value)}});
}

void KxAppsflyerManager::LogRichEvent(std::string_view eventName, const std::optional<Parameters>& parameters) {
  if (!parameters) {
    Plugin::CallStatic(METHOD_LOG_RICH_EVENT, {eventName, 0, engine::JavaValue::Null(engine::JavaKind::StringArray),
                                               engine::JavaValue::Null(engine::JavaKind::StringArray)});
    return;
  }
  engine::JavaStringArray keys, values;
  for (const auto& [key, value] : *parameters) {
    keys.emplace_back(key);
    values.emplace_back(value);
  }
  Plugin::CallStatic(METHOD_LOG_RICH_EVENT,
                     {eventName, static_cast<std::int32_t>(parameters->size()), std::move(keys), std::move(values)});
}

void KxAppsflyerManager::LogPurchase(std::string_view, std::string_view currencyCode, std::string_view price,
                                     std::string_view, std::string_view androidPurchaseDataJson,
                                     std::string_view androidPurchaseSignature, std::string_view androidPublicKey) {
  Plugin::CallStatic(METHOD_LOG_PURCHASE,
                     {androidPublicKey, androidPurchaseSignature, androidPurchaseDataJson, currencyCode, price});
}

std::string KxAppsflyerManager::KxAppsFlyerGetAppsFlyerUID() {
  return Plugin::CallStatic<std::string>(METHOD_GET_USER_ID);
}

}  // namespace game
