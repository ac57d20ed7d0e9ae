#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// Watches the system's network status (0 not reachable, 1 mobile data, 2 local network) from a
// thread of its own, once a period, and tells the listener of each change on that thread.
class NetworkMonitor {
 public:
  using Source = std::function<int()>;
  using Listener = std::function<void(int status)>;

  // `source` reads the status; by default the system's interfaces.
  explicit NetworkMonitor(Source source = {}, double periodSeconds = 1.0);
  ~NetworkMonitor();
  NetworkMonitor(const NetworkMonitor&) = delete;
  NetworkMonitor& operator=(const NetworkMonitor&) = delete;

  // Thread-safe.
  int Status() const;
  // Replaces the listener and starts watching (once).
  void Watch(Listener listener);

 private:
  void Run();

  Source source_;
  double period_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Listener listener_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
