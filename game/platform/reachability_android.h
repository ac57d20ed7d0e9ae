#pragma once

#include <optional>

#include "game/platform/reachability.h"

namespace game {

// The network status as the plugin class com.kxcorekit.KxNetworkReachability.KxNetworkReachability
// reports it: asked for once, then told of each change through a callback, which reaches the main
// thread before the setter hears of it. A status outside 0..2 is logged and ignored.
class ReachabilityAndroid final : public Reachability {
 public:
  static constexpr const char* ClassName = "KxNetworkReachability";
  static constexpr const char* MethodInit = "KxNetworkReachabilityInit";
  static constexpr const char* MethodGetNetworkStatus = "KxNetworkReachabilityNetworkStatus";

  explicit ReachabilityAndroid(Setter setter);

  NetworkStatus GetNetworkStatus() override;

  // A status as the plugin sends it; none when it is no status.
  static std::optional<NetworkStatus> FromPlugin(int value);

 private:
  static void OnNetworkStatus(int value);
};

}  // namespace game
