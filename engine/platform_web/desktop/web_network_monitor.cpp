// The network status in a browser: navigator.onLine (not reachable, or reachable), with the Network
// Information API's connection type where the browser has it to tell mobile data from a local
// network. Watched by a timer on the page's thread, once a period.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <unordered_map>

#include "engine/desktop/network_monitor.h"

// 0 not reachable, 1 mobile data, 2 local network (or a connection of unknown type).
// clang-format off
EM_JS(int, ingot_network_status, (), {
  if (typeof navigator === 'undefined') return 2;
  if (navigator.onLine === false) return 0;
  const c = navigator.connection;
  return c && c.type === 'cellular' ? 1 : 2;
});
// clang-format on

namespace engine {

namespace {
struct Watch {
  int timer = 0;
  int last = 0;
};
std::unordered_map<const NetworkMonitor*, Watch>& Watches() {
  static std::unordered_map<const NetworkMonitor*, Watch> watches;
  return watches;
}
}  // namespace

NetworkMonitor::NetworkMonitor(Source source, double periodSeconds)
    : source_(source ? std::move(source) : Source([] { return ingot_network_status(); })), period_(periodSeconds) {}

NetworkMonitor::~NetworkMonitor() {
  if (auto it = Watches().find(this); it != Watches().end()) {
    emscripten_clear_interval(it->second.timer);
    Watches().erase(it);
  }
}

int NetworkMonitor::Status() const { return source_(); }

void NetworkMonitor::Watch(Listener listener) {
  listener_ = std::move(listener);
  if (Watches().count(this)) return;
  Watches()[this].last = source_();
  Watches()[this].timer =
      emscripten_set_interval([](void* self) { static_cast<NetworkMonitor*>(self)->Run(); }, period_ * 1000.0, this);
}

void NetworkMonitor::Run() {
  auto it = Watches().find(this);
  if (it == Watches().end()) return;
  const int status = source_();
  if (status == it->second.last) return;
  it->second.last = status;
  if (listener_) listener_(status);
}

}  // namespace engine
