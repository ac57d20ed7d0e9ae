#pragma once

#include <list>
#include <memory>

#include "engine/core/delegate.h"
#include "game/app/scheduler_target.h"

namespace game {

class Scheduler;

// One scheduled callback: one-shot (AutoRemove) or repeating every Interval seconds of game or real
// frame time.
// A task may also live outside a scheduler (held by value and stepped by hand): it then runs the same
// way, and a one-shot one fires once.
class SchedulerTask {
 public:
  using Callback = engine::Delegate<void()>;

  // A repeating task.
  SchedulerTask(SchedulerTarget target, Callback method, float interval, bool isNeedUseUnscaledDeltaTime)
      : SchedulerTask(target, std::move(method), interval, isNeedUseUnscaledDeltaTime, false) {}
  SchedulerTask(SchedulerTarget target, Callback method, float interval, bool isNeedUseUnscaledDeltaTime,
                bool autoRemove)
      : Target(target),
        Method(std::move(method)),
        Interval(interval),
        AutoRemove(autoRemove),
        IsNeedUnscaledDeltaTime(isNeedUseUnscaledDeltaTime) {}

  SchedulerTarget Target;
  Callback Method;
  float Interval = 0;
  float Elapsed = 0;
  bool AutoRemove = false;
  bool Paused = false;
  bool IsNeedUnscaledDeltaTime = false;

  // Interval − Elapsed, within 0..Interval.
  float GetRemainingTime() const;
  // One frame step: accumulate, and fire at most once when the interval is reached.
  void CustomUpdate(float deltaTime);

 private:
  friend class Scheduler;
  void LeaveScheduler();

  Scheduler* scheduler_ = nullptr;  // the one serving it while active
  std::list<std::shared_ptr<SchedulerTask>>::iterator position_;
  bool active_ = false;        // in the scheduler's active list, at position_
  bool removeQueued_ = false;  // waiting in the removal list
  bool spent_ = false;         // a one-shot task that has fired
};

}  // namespace game
