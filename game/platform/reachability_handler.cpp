/*
 * Makes the single handler on first use, gives its source a setter bound to that handler, and
 * raises the change event when a reported status differs from the stored one.
 */
#include "game/platform/reachability_handler.h"

#include "game/platform/reachability_android.h"

namespace game {

ClassValue<std::unique_ptr<ReachabilityHandler>> ReachabilityHandler::instance;

ReachabilityHandler* ReachabilityHandler::Instance() {
  if (!instance.Get()) instance = std::make_unique<ReachabilityHandler>();
  return instance.Get().get();
}

ReachabilityHandler::ReachabilityHandler(const SourceFactory& makeSource) {
  auto setter = Reachability::Setter::Bind<&ReachabilityHandler::SetNetworkStatus>(this);
  source_ = makeSource ? makeSource(setter) : std::make_unique<ReachabilityAndroid>(setter);
  // The first status is read, not announced.
  networkStatus = source_->GetNetworkStatus();
}

void ReachabilityHandler::SetNetworkStatus(NetworkStatus status) {
  if (status == networkStatus) return;
  // Stored before the event is raised, so a listener that calls GetNetworkStatus reads the new
  // value.
  networkStatus = status;
  NetworkReachabilityStatusChanged.Raise(status);
}

}  // namespace game
