#include "engine/core/main_thread.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {
// Initialised while the process starts, on its first thread.
std::atomic<std::thread::id> mainThreadId{std::this_thread::get_id()};
}  // namespace

bool MainThread::IsCurrent() { return mainThreadId.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

void MainThread::SetCurrent() { mainThreadId.store(std::this_thread::get_id(), std::memory_order_relaxed); }

}  // namespace engine
