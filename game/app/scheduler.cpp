/*
 * Runs delayed and repeating callbacks from a step made once per frame. New tasks wait in addList
 * and cancelled ones in removeList; FrameStep merges the first, takes out the second and then
 * updates what is left. Ended tasks that nobody else holds move to a spare list, from which Add
 * takes them again. One mutex guards the static hand-off pointer and another guards addList and
 * spare; where both are held, handOffMutex is taken first.
 */
#include "game/app/scheduler.h"

#include <fmt/format.h>

#include <exception>

#include "engine/core/scene.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
// The scheduler that other threads hand calls to: set while the singleton lives, and only changed
// under the lock, so a hand-off never reaches a scheduler that is being destroyed.
std::mutex handOffMutex;
Scheduler* handOffScheduler = nullptr;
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
  std::lock_guard lock(handOffMutex);
  if (!handOffScheduler) return false;
  // A negative or NaN delay fails the comparison and becomes 0.
  handOffScheduler->CallMethodWithDelay(target, std::move(selector), delay > 0 ? delay : 0.0f, true);
  return true;
}

void Scheduler::Awake() {
  SingletonComponent<Scheduler>::Awake();
  // The vectors keep their capacity when cleared, so up to 64 cancellations between two steps
  // allocate nothing here.
  removeList.reserve(64);
  removedScratch.reserve(64);
  std::lock_guard lock(handOffMutex);
  // Tested after the base Awake, so that only the singleton instance receives hand-offs and
  // another scheduler does not displace it.
  if (InstanceIfExist() == this) handOffScheduler = this;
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
  {
    // Additions come before removals, so a task added and cancelled between two steps is active by
    // the time its removal is handled. In the other order its entry would be discarded as inactive
    // and the task would then join the list.
    std::lock_guard lock(addMutex);
    if (!addList.empty()) {
      // Splicing keeps list iterators valid, so firstNew still marks the first new task inside
      // `schedulers`. With 3 tasks running and 2 added, the loop visits the 4th and 5th; their
      // stored positions stay valid for the same reason.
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
      // A task cancelled twice has two entries; the first clears active_ and the second stops
      // here, so its position is collected once and its node is not erased twice.
      if (!t->active_) continue;
      t->active_ = false;
      t->scheduler_ = nullptr;
      removedScratch.push_back(t->position_);
    }
    // Must come before the use_count test: the entries hold references of their own, and with them
    // in place no count would be 1.
    removeList.clear();
    // A task that only the list still holds is kept for the next call, node and all.
    std::lock_guard lock(addMutex);
    for (auto it : removedScratch) {
      // A caller that kept the pointer makes the count at least 2; the node is then erased and the
      // caller's task is left as it is, not made over for another call.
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
    // A callback that throws is logged, and the tasks after it still run in this step.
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
    // Clearing the pointer first means that no CallOnMainThread call can add a task while the
    // lists are emptied below.
    std::lock_guard lock(handOffMutex);
    if (handOffScheduler == this) handOffScheduler = nullptr;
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
