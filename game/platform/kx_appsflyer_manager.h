#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/util/class_state.h"

namespace game {

// The install-attribution SDK, hosted by the plugin class
// com.kxcorekit.KxAppsflyerManager.KxAppsflyerManager. Consent must be declared before the SDK
// starts; without consent it does not start at all.
class KxAppsflyerManager {
 public:
  static constexpr const char* METHOD_INIT = "KxAppsflyerInit";
  static constexpr const char* METHOD_SET_CONSENT = "KxAppsflyerSetUserConsent";
  static constexpr const char* METHOD_LOG_RICH_EVENT = "KxAppsflyerLogRichEvent";
  static constexpr const char* METHOD_LOG_PURCHASE = "KxAppsflyerLogPurchase";
  static constexpr const char* METHOD_GET_USER_ID = "KxAppsflyerGetUserID";

  using Parameters = std::map<std::string, std::string>;

  // Passes the user's answer on to the SDK.
  static void SetUserConsent(bool isConsentAvailable);
  // Before SetUserConsent: an error (also in release builds) and an orderly quit. After a refusal:
  // nothing starts. Otherwise the SDK starts with the key from KxAppsflyerSettings.
  static void Initialize();

  // One parameter, "af_param_1" = value.
  static void LogEvent(std::string_view eventName, std::string_view value = "");
  // No parameters: count 0 and null arrays; an empty map: count 0 and empty arrays.
  static void LogRichEvent(std::string_view eventName, const std::optional<Parameters>& parameters = std::nullopt);
  // The plugin gets the key, signature, purchase data, currency and price; the product name and the
  // transaction id stay here.
  static void LogPurchase(std::string_view productName, std::string_view currencyCode, std::string_view price,
                          std::string_view transactionId, std::string_view androidPurchaseDataJson = "",
                          std::string_view androidPurchaseSignature = "", std::string_view androidPublicKey = "");
  static std::string KxAppsFlyerGetAppsFlyerUID();

  static bool IsConsentSpecified() { return isConsentSpecified; }
  static bool IsConsentGiven() { return isConsentGiven; }

 private:
  static ClassValue<bool> isConsentSpecified;
  static ClassValue<bool> isConsentGiven;
};

}  // namespace game
