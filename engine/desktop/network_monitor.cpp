/*
 * Polls a status source on one thread and tells the listener, on that thread, when the status
 * changes. The first Watch starts the thread; later ones only swap the listener. The destructor
 * wakes and joins it, so a listener must not destroy its monitor.
 */
#include "engine/desktop/network_monitor.h"

#include <chrono>

#include "engine/app/system_info.h"

namespace engine {

NetworkMonitor::NetworkMonitor(Source source, double periodSeconds)
    : source_(source ? std::move(source) : [] { return static_cast<int>(SystemInfo::InternetReachability()); }),
      period_(periodSeconds) {}

NetworkMonitor::~NetworkMonitor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int NetworkMonitor::Status() const { return source_(); }

void NetworkMonitor::Watch(Listener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void NetworkMonitor::Run() {
  int last = source_();
  std::unique_lock lock(mutex_);
  const auto period = std::chrono::duration<double>(period_);
  while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
    lock.unlock();
    const int status = source_();
    lock.lock();
    if (status == last) continue;
    last = status;
    // Copied under the lock and called without it, so a listener may itself call Watch.
    Listener listener = listener_;
    lock.unlock();
    if (listener) listener(status);
    lock.lock();
  }
}

}  // namespace engine
