#include "game/platform/reachability_handler.h"

#include "game/app/class_state.h"
#include "game/platform/reachability_android.h"

namespace game {

ReachabilityHandler* ReachabilityHandler::Instance() {
  static std::unique_ptr<ReachabilityHandler>* instance = [] {
    static std::unique_ptr<ReachabilityHandler> handler;
    ClassState::OnReset([] { handler.reset(); });
    return &handler;
  }();
  if (!*instance) *instance = std::make_unique<ReachabilityHandler>();
  return instance->get();
}

ReachabilityHandler::ReachabilityHandler(const SourceFactory& makeSource) {
  auto setter = Reachability::Setter::Bind<&ReachabilityHandler::SetNetworkStatus>(this);
  source_ = makeSource ? makeSource(setter) : std::make_unique<ReachabilityAndroid>(setter);
  // The first status is read, not announced.
  networkStatus = source_->GetNetworkStatus();
}

void ReachabilityHandler::SetNetworkStatus(NetworkStatus status) {
  if (status == networkStatus) return;
  networkStatus = status;
  NetworkReachabilityStatusChanged.Raise(status);
}

}  // namespace game
