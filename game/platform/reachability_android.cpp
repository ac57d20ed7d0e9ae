/*
 * Talks to the network status plugin through static calls. The constructor registers the class
 * name and hands over a callback; changes then arrive in OnNetworkStatus, while GetNetworkStatus
 * asks directly. Both pass the number through FromPlugin before using it.
 */
#include "game/platform/reachability_android.h"

#include "engine/core/log.h"
#include "game/platform/kx_android_java_callback.h"
#include "game/platform/kx_android_java_singletone.h"

namespace game {

namespace {
using ReachabilityPlugin = KxAndroidJavaSingletone<ReachabilityAndroid>;
}

ReachabilityAndroid::ReachabilityAndroid(Setter setter) : Reachability(std::move(setter)) {
  ReachabilityPlugin::RegisterClassName(ClassName);
  // The callback is a static method, so it holds no pointer to this object.
  ReachabilityPlugin::CallStatic(MethodInit,
                                 {KxAndroidJavaCallback::ProxyCallback(
                                     engine::Delegate<void(int)>::Bind<&ReachabilityAndroid::OnNetworkStatus>())});
}

std::optional<NetworkStatus> ReachabilityAndroid::FromPlugin(int value) {
  // The bounds are the first and last NetworkStatus values; a 3 gives none instead of an enum
  // value without a name.
  if (value < 0 || value > 2) return std::nullopt;
  return static_cast<NetworkStatus>(value);
}

NetworkStatus ReachabilityAndroid::GetNetworkStatus() {
  const int value = ReachabilityPlugin::CallStatic<int>(MethodGetNetworkStatus);
  if (auto status = FromPlugin(value)) return *status;
  engine::Log::Error("KxNetworkReachability: status " + std::to_string(value) + " is no network status");
  // A caller must get an answer, so an unknown number reads as offline here, whereas
  // OnNetworkStatus leaves the last status standing.
  return NetworkStatus::NotReachable;
}

void ReachabilityAndroid::OnNetworkStatus(int value) {
  if (auto status = FromPlugin(value)) {
    SetStatus(*status);
  } else {
    engine::Log::Error("KxNetworkReachability: status " + std::to_string(value) + " is no network status; ignored");
  }
}

}  // namespace game
