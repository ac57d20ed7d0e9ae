// A browser has no session bus: a notification that falls due is the game's own banner alone. Said
// once, the first time one would have gone to the desktop.
#include "engine/core/log.h"
#include "engine/desktop/dbus_notifier.h"

namespace engine {

DbusNotifier::DbusNotifier(std::string busAddress) : address_(std::move(busAddress)) {}

DbusNotifier::~DbusNotifier() = default;

void DbusNotifier::Send(std::string summary, std::string) {
  if (warned_) return;
  warned_ = true;
  Log::Info("notifications: a browser has no desktop notification service (D-Bus); \"" + summary +
            "\" and later ones show in the game's banner only");
}

void DbusNotifier::Flush() {}

bool DbusNotifier::Deliver(const std::string&, const std::string&) { return false; }

}  // namespace engine
