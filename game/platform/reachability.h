#pragma once

#include "engine/core/delegate.h"
#include "game/platform/network_status.h"
#include "game/util/class_state.h"

namespace game {

using Modules::Networking::NetworkStatus;

// A source of the network status. Each source, when made, becomes the one whose changes reach the
// class-level setter (the last one made wins).
class Reachability {
 public:
  using Setter = engine::Delegate<void(NetworkStatus)>;

  explicit Reachability(Setter setter);
  virtual ~Reachability() = default;

  virtual NetworkStatus GetNetworkStatus() = 0;

 protected:
  // Calls the setter of the source made last.
  static void SetStatus(NetworkStatus status);

 private:
  static ClassValue<Setter> networkStatusSetter;
};

}  // namespace game
