#include "game/platform/reachability.h"

#include "game/app/class_state.h"

namespace game {

namespace {
Reachability::Setter& NetworkStatusSetter() {
  static Reachability::Setter* setter = [] {
    static Reachability::Setter s;
    ClassState::OnReset([] { s = nullptr; });
    return &s;
  }();
  return *setter;
}
}  // namespace

Reachability::Reachability(Setter setter) { NetworkStatusSetter() = std::move(setter); }

void Reachability::SetStatus(NetworkStatus status) { NetworkStatusSetter()(status); }

}  // namespace game
