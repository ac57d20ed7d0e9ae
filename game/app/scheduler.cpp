#include "game/app/scheduler.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/util/class_state.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {

// Calls handed over from other threads. The scheduler they go to is set while the singleton lives and
// only changed under the lock, so a hand-off never reaches a scheduler that is being destroyed;
// calls made while there is none wait in `early` for the next one.
struct HandOffs {
  struct Early {
    SchedulerTarget target;
    Scheduler::Callback selector;
    float delay;
  };
  std::mutex mutex;
  Scheduler* scheduler = nullptr;
  std::deque<Early> early;
  // Calls taken and not yet run or dropped, wherever they wait. Atomic rather than under the lock:
  // a call's ticket gives its place back when the scheduler lets the call go, under its own lock.
  std::atomic<std::size_t> waiting{0};
  std::atomic<std::uint64_t> dropped{0};  // since the last report
};

HandOffs& TheHandOffs() {
  static HandOffs* handOffs = [] {
    auto* h = new HandOffs();  // never destroyed: plugin threads may still call while the process exits
    ClassState::OnReset([h] {
      std::deque<HandOffs::Early> forgotten;
      {
        std::lock_guard lock(h->mutex);
        forgotten.swap(h->early);
      }
      h->dropped = 0;
    });
    return h;
  }();
  return *handOffs;
}

// A waiting call's place: given back when the call is let go (run, cancelled or dropped).
struct Ticket {
  Ticket() = default;
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;
  ~Ticket() { TheHandOffs().waiting.fetch_sub(1, std::memory_order_relaxed); }
};

}  // namespace

// Visits the running tasks and then the pending ones with addMutex held. The callable must not add
// a task, since Add locks the same non-recursive mutex.
template <class F>
void Scheduler::ForEachTask(F&& f) {
  for (const TaskPtr& t : schedulers) f(*t);
  std::lock_guard lock(addMutex);
  for (const TaskPtr& t : addList) f(*t);
}

void Scheduler::ScheduleMethod(SchedulerTarget target, Callback selector, float pInterval,
                               bool isNeedUnscaledDeltaTime) {
  bool found = false;
  ForEachTask([&](SchedulerTask& t) {
    // A task already cancelled is not revived: the new schedule becomes a task of its own.
    if (t.removeQueued_ || !(t.Target == target) || !(t.Method == selector)) return;
    found = true;
    CustomDebug::Log(fmt::format("Scheduler: update interval for method {} from: {} to: {}", selector.ToString(),
                                 t.Interval, pInterval));
    // The period starts over: a task with interval 5 and 3 seconds elapsed, scheduled again with
    // 1, now has interval 1 and elapsed 0.
    t.Interval = pInterval;
    t.Elapsed = 0;
  });
  if (found) return;
  Add(target, std::move(selector), pInterval, isNeedUnscaledDeltaTime, false);
}

Scheduler::TaskPtr Scheduler::Add(SchedulerTarget target, Callback selector, float interval,
                                  bool isNeedUnscaledDeltaTime, bool autoRemove) {
  std::lock_guard lock(addMutex);
  if (spare.empty()) {
    addList.push_back(
        std::make_shared<SchedulerTask>(target, std::move(selector), interval, isNeedUnscaledDeltaTime, autoRemove));
  } else {
    *spare.front() = SchedulerTask(target, std::move(selector), interval, isNeedUnscaledDeltaTime, autoRemove);
    // Splicing moves the list node itself, so a reused task needs neither a new node nor a new
    // task object.
    addList.splice(addList.end(), spare, spare.begin());
  }
  // The returned copy raises the use count, which keeps the task from being recycled while the
  // caller holds it.
  return addList.back();
}

void Scheduler::ScheduleMethod(SchedulerTarget target, Callback selector) {
  ScheduleMethod(target, std::move(selector), 0.0f, false);
}

Scheduler::TaskPtr Scheduler::CallMethodWithDelay(SchedulerTarget target, Callback selector, float delay,
                                                  bool isNeedUnscaledDeltaTime) {
  return Add(target, std::move(selector), delay, isNeedUnscaledDeltaTime, true);
}

bool Scheduler::CallOnMainThread(SchedulerTarget target, Callback selector, float delay) {
  HandOffs& h = TheHandOffs();
  if (h.waiting.fetch_add(1, std::memory_order_relaxed) >= kMaxWaitingCalls) {
    h.waiting.fetch_sub(1, std::memory_order_relaxed);
    h.dropped.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  Callback call([ticket = std::make_shared<Ticket>(), selector = std::move(selector)] { selector(); });
  const float after = delay > 0 ? delay : 0.0f;
  std::lock_guard lock(h.mutex);
  if (h.scheduler) {
    h.scheduler->CallMethodWithDelay(target, std::move(call), after, true);
  } else {
    h.early.push_back({target, std::move(call), after});
  }
  return true;
}

void Scheduler::Awake() {
  SingletonComponent<Scheduler>::Awake();
  removeList.reserve(64);
  removedScratch.reserve(64);
  HandOffs& h = TheHandOffs();
  std::lock_guard lock(h.mutex);
  if (InstanceIfExist() != this) return;
  h.scheduler = this;
  // What other threads handed over before this scheduler existed (a visibility report, say).
  for (HandOffs::Early& e : h.early) CallMethodWithDelay(e.target, std::move(e.selector), e.delay, true);
  h.early.clear();
}

void Scheduler::UnscheduleTask(const TaskPtr& unTask) {
  if (!unTask) return;
  // Only marks and queues the task. The list is left alone until the next FrameStep, which makes
  // this usable from a callback while the list is being walked.
  unTask->removeQueued_ = true;
  removeList.push_back(unTask);
}

void Scheduler::UnscheduleMethod(SchedulerTarget target, const Callback& selector) {
  std::vector<TaskPtr> matches;
  for (const TaskPtr& t : schedulers)
    if (t->Target == target && t->Method == selector) matches.push_back(t);
  {
    std::lock_guard lock(addMutex);
    for (const TaskPtr& t : addList)
      if (t->Target == target && t->Method == selector) matches.push_back(t);
  }
  for (const TaskPtr& t : matches) UnscheduleTask(t);
}

void Scheduler::UnscheduleAllMethodForTarget(SchedulerTarget target) {
  std::vector<TaskPtr> matches;
  for (const TaskPtr& t : schedulers)
    if (t->Target == target) matches.push_back(t);
  {
    std::lock_guard lock(addMutex);
    for (const TaskPtr& t : addList)
      if (t->Target == target) matches.push_back(t);
  }
  for (const TaskPtr& t : matches) UnscheduleTask(t);
}

// Pending tasks are covered too, so a task can be paused in the same frame in which it was added.
void Scheduler::PauseMethod(SchedulerTarget target, const Callback& selector) {
  ForEachTask([&](SchedulerTask& t) {
    if (t.Target == target && t.Method == selector) t.Paused = true;
  });
}

void Scheduler::UnpauseMethod(SchedulerTarget target, const Callback& selector) {
  ForEachTask([&](SchedulerTask& t) {
    if (t.Target == target && t.Method == selector) t.Paused = false;
  });
}

void Scheduler::PauseAllMethodForTarget(SchedulerTarget target) {
  ForEachTask([&](SchedulerTask& t) {
    if (t.Target == target) t.Paused = true;
  });
}

void Scheduler::UnpauseAllMethodForTarget(SchedulerTarget target) {
  ForEachTask([&](SchedulerTask& t) {
    if (t.Target == target) t.Paused = false;
  });
}

void Scheduler::FrameStep(float gameDeltaTime, float realDeltaTime) {
  if (HandOffs& h = TheHandOffs(); h.dropped.load(std::memory_order_relaxed) > 0) {
    // One line a second at most, whatever the build: a flooding plugin thread is the plugin's fault.
    const auto now = std::chrono::steady_clock::now();
    if (lastDropReport == std::chrono::steady_clock::time_point{} || now - lastDropReport >= std::chrono::seconds(1)) {
      lastDropReport = now;
      engine::Log::Warning(fmt::format("{} plugin callbacks dropped: more than {} were waiting for the main thread",
                                       h.dropped.exchange(0), kMaxWaitingCalls));
    }
  }
  {
    std::lock_guard lock(addMutex);
    if (!addList.empty()) {
      auto firstNew = addList.begin();
      schedulers.splice(schedulers.end(), addList);
      for (auto it = firstNew; it != schedulers.end(); ++it) {
        (*it)->scheduler_ = this;
        (*it)->position_ = it;
        (*it)->active_ = true;
      }
    }
  }
  if (!removeList.empty()) {
    removedScratch.clear();
    for (const TaskPtr& t : removeList) {
      t->removeQueued_ = false;
      if (!t->active_) continue;
      t->active_ = false;
      t->scheduler_ = nullptr;
      removedScratch.push_back(t->position_);
    }
    removeList.clear();
    // A task that only the list still holds is kept for the next call, node and all.
    std::lock_guard lock(addMutex);
    for (auto it : removedScratch) {
      if (it->use_count() == 1) {
        **it = SchedulerTask(nullptr, Callback(), 0, false);
        spare.splice(spare.end(), schedulers, it);
      } else {
        schedulers.erase(it);
      }
    }
    removedScratch.clear();
  }
  // Additions and removals made by callbacks wait for the next step, so the list holds still.
  for (const TaskPtr& task : schedulers) {
    try {
      task->CustomUpdate(task->IsNeedUnscaledDeltaTime ? realDeltaTime : gameDeltaTime);
    } catch (const std::exception& e) {
      CustomDebug::LogError(fmt::format("Scheduler: {} threw: {}", task->Method.ToString(), e.what()));
    } catch (...) {
      CustomDebug::LogError(fmt::format("Scheduler: {} threw", task->Method.ToString()));
    }
  }
}

void Scheduler::Update() {
  const engine::Time& time = GetScene()->GetTime();
  FrameStep(time.DeltaTime(), time.UnscaledDeltaTime());
}

void Scheduler::OnDestroy() {
  {
    HandOffs& h = TheHandOffs();
    std::lock_guard lock(h.mutex);
    if (h.scheduler == this) h.scheduler = nullptr;
  }
  // Tasks kept by their callers outlive it and must not reach it.
  for (const TaskPtr& t : schedulers) {
    t->active_ = false;
    t->scheduler_ = nullptr;
  }
  schedulers.clear();
  {
    std::lock_guard lock(addMutex);
    addList.clear();
    spare.clear();
  }
  removeList.clear();
  SingletonComponent<Scheduler>::OnDestroy();
}

void Scheduler::Describe(engine::TypeBuilder<Scheduler>&) {}

}  // namespace game
