// Without shared memory a page has one thread for the game: posted work runs on it, in order, in a
// later turn of the browser's event loop (so answers still come after the call that asked, as from
// a thread). Flush and destruction run what is left at once.
#include <emscripten/eventloop.h>

#include <unordered_map>

#include "engine/core/guarded_call.h"
#include "engine/java/worker_thread.h"

namespace engine {

namespace {
// The pending turn of each worker, to call off when it goes first.
std::unordered_map<const WorkerThread*, int>& PendingTurns() {
  static std::unordered_map<const WorkerThread*, int> turns;
  return turns;
}
}  // namespace

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
  stopping_ = true;
  Flush();
  if (auto it = PendingTurns().find(this); it != PendingTurns().end()) {
    emscripten_clear_timeout(it->second);
    PendingTurns().erase(it);
  }
}

void WorkerThread::Post(std::function<void()> work) {
  queue_.push_back(std::move(work));
  // While it goes, the flush of the destructor runs what is posted.
  if (stopping_ || PendingTurns().count(this)) return;
  PendingTurns()[this] = emscripten_set_timeout(
      [](void* self) {
        auto* worker = static_cast<WorkerThread*>(self);
        PendingTurns().erase(worker);
        worker->Run();
      },
      0, this);
}

void WorkerThread::Flush() {
  // Work that flushes its own worker finds the rest run by whoever runs it already.
  if (!busy_) Run();
}

void WorkerThread::Run() {
  busy_ = true;
  while (!queue_.empty()) {
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    GuardedCall("background work", nullptr, work);
  }
  busy_ = false;
}

}  // namespace engine
