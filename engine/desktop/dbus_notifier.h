#pragma once

#include <atomic>
#include <string>

#include "engine/java/worker_thread.h"

namespace engine {

// Sends notifications to the desktop's notification service (org.freedesktop.Notifications on the
// session bus) from a thread of its own, so the game never waits for the bus. Without a session bus
// or a service on it, notifications are logged as not delivered and nothing else happens.
class DbusNotifier {
 public:
  static constexpr const char* kAppName = "Ingot";

  // `busAddress` empty: the session bus ($DBUS_SESSION_BUS_ADDRESS).
  explicit DbusNotifier(std::string busAddress = {});
  ~DbusNotifier();
  DbusNotifier(const DbusNotifier&) = delete;
  DbusNotifier& operator=(const DbusNotifier&) = delete;

  // Queued; returns at once. Text that is not UTF-8 goes with its bad bytes replaced by U+FFFD.
  void Send(std::string summary, std::string body);
  // Waits until everything queued so far has been sent (or has failed).
  void Flush();
  // How many notifications the service took.
  int Delivered() const { return delivered_.load(); }

 private:
  bool Deliver(const std::string& summary, const std::string& body);

  std::string address_;
  std::atomic<int> delivered_{0};
  bool warned_ = false;         // worker only
  void* connection_ = nullptr;  // DBusConnection, worker only
  WorkerThread worker_;         // last: it goes first, while the rest still stands
};

}  // namespace engine
