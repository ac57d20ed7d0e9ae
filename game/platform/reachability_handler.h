#pragma once

#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "game/platform/reachability.h"
#include "game/util/class_state.h"

namespace game {

// The network status of the device, from the plugin, and the event of its changes. Made on first
// use; it lives until the process ends. Changes reach it on the main thread.
class ReachabilityHandler {
 public:
  static ReachabilityHandler* Instance();

  NetworkStatus GetNetworkStatus() const { return networkStatus; }

  // Raised with the new status after each change (not for the first status read).
  engine::Event<NetworkStatus> NetworkReachabilityStatusChanged;

  // Makes the source of the status, given the handler's setter; none: the plugin's.
  using SourceFactory = std::function<std::unique_ptr<Reachability>(Reachability::Setter)>;
  explicit ReachabilityHandler(const SourceFactory& makeSource = {});

  void SetNetworkStatus(NetworkStatus status);

 private:
  std::unique_ptr<Reachability> source_;
  NetworkStatus networkStatus = NetworkStatus::NotReachable;

  static ClassValue<std::unique_ptr<ReachabilityHandler>> instance;
};

}  // namespace game
