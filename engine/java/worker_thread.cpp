/*
 * Runs posted functions in order on one thread, which shares the queue and flags with callers
 * under a single mutex. Run leaves only when the queue is empty, even while stopping. Work runs
 * unlocked, so it may call Post, but in Flush it would wait for itself.
 */
#include "engine/java/worker_thread.h"

#include "engine/core/guarded_call.h"

namespace engine {

// The header declares thread_ last, so the mutex, queue and flags exist before Run touches them.
WorkerThread::WorkerThread() : thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WorkerThread::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  wake_.notify_all();
}

void WorkerThread::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    GuardedCall("background work", nullptr, work);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

}  // namespace engine
