/*
 * Keeps one setter for the whole class: each constructor replaces it, and SetStatus calls
 * whichever is current.
 */
#include "game/platform/reachability.h"

namespace game {

ClassValue<Reachability::Setter> Reachability::networkStatusSetter;

Reachability::Reachability(Setter setter) { networkStatusSetter = std::move(setter); }

void Reachability::SetStatus(NetworkStatus status) { networkStatusSetter.Get()(status); }

}  // namespace game
