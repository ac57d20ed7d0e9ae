#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  h.promise().runner->Park(h.promise().id, wait, seconds);
}

RoutineRunner::RoutineRunner(const Time& time) : time_(time) {
  for (auto& w : waiting_) w.reserve(64);
  scratch_.reserve(64);
}

RoutineRunner::~RoutineRunner() {
  for (auto& [id, e] : entries_) e.handle.destroy();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (++nextId_ == 0) ++nextId_;
  const std::uint32_t id = nextId_;
  h.promise().runner = this;
  h.promise().id = id;
  entries_.emplace(id, Entry{h, owner});
  if (owner) ++owner->routineCount_;
  Resume(id);
  return RoutineHandle{id};
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  auto it = entries_.find(handle.id);
  return it != entries_.end() && !it->second.stopRequested;
}

void RoutineRunner::Erase(std::unordered_map<std::uint32_t, Entry>::iterator it) {
  if (it->second.owner) --it->second.owner->routineCount_;
  Routine::Handle h = it->second.handle;
  entries_.erase(it);
  h.destroy();  // after erasing: destructors of the routine's locals may stop other routines
}

void RoutineRunner::Stop(RoutineHandle handle) {
  auto it = entries_.find(handle.id);
  if (it == entries_.end()) return;
  if (handle.id == running_) {
    it->second.stopRequested = true;  // it cannot be destroyed while it runs
    return;
  }
  Erase(it);
}

void RoutineRunner::StopAll(const Component* owner) {
  if (!owner || owner->routineCount_ == 0) return;
  std::vector<std::uint32_t> ids;
  for (auto& [id, e] : entries_)
    if (e.owner == owner) ids.push_back(id);
  for (std::uint32_t id : ids) Stop(RoutineHandle{id});
}

void RoutineRunner::Park(std::uint32_t id, RoutineWait wait, double seconds) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  e.wait = wait;
  e.frameStamp = time_.FrameCount();
  switch (wait) {
    case RoutineWait::Seconds:
      e.until = time_.FrameTimeSinceStart() + seconds;
      waiting_[kFrame].push_back(id);
      break;
    case RoutineWait::RealSeconds:
      e.until = time_.UnscaledTimeSinceStart() + seconds;
      waiting_[kFrame].push_back(id);
      break;
    case RoutineWait::NextFrame:
      waiting_[kFrame].push_back(id);
      break;
    case RoutineWait::NextFixedStep:
      waiting_[kFixed].push_back(id);
      break;
    case RoutineWait::EndOfFrame:
      waiting_[kEndOfFrame].push_back(id);
      break;
    case RoutineWait::None:
      break;
  }
}

void RoutineRunner::Resume(std::uint32_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Routine::Handle h = it->second.handle;
  it->second.wait = RoutineWait::None;
  const std::uint32_t outer = running_;
  running_ = id;
  h.resume();
  running_ = outer;
  it = entries_.find(id);  // the routine may have started others and rehashed the map
  if (it != entries_.end() && (h.done() || it->second.stopRequested)) Erase(it);
}

bool RoutineRunner::Ready(const Entry& e) const {
  switch (e.wait) {
    case RoutineWait::NextFrame:
      return e.frameStamp < time_.FrameCount();
    case RoutineWait::Seconds:
      return e.frameStamp < time_.FrameCount() && time_.FrameTimeSinceStart() >= e.until;
    case RoutineWait::RealSeconds:
      return e.frameStamp < time_.FrameCount() && time_.UnscaledTimeSinceStart() >= e.until;
    default:
      return true;
  }
}

void RoutineRunner::ResumeList(List list) {
  if (waiting_[list].empty()) return;
  scratch_.clear();
  scratch_.swap(waiting_[list]);
  for (std::uint32_t id : scratch_) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.stopRequested) continue;
    const RoutineWait w = it->second.wait;
    const bool belongs = list == kFixed        ? w == RoutineWait::NextFixedStep
                         : list == kEndOfFrame ? w == RoutineWait::EndOfFrame
                                               : (w == RoutineWait::NextFrame || w == RoutineWait::Seconds ||
                                                  w == RoutineWait::RealSeconds);
    if (!belongs) continue;
    if (!Ready(it->second)) {
      waiting_[list].push_back(id);
      continue;
    }
    Resume(id);
  }
  scratch_.clear();
}

void RoutineRunner::ResumeFixedStep() { ResumeList(kFixed); }
void RoutineRunner::ResumeFrame() { ResumeList(kFrame); }
void RoutineRunner::ResumeEndOfFrame() { ResumeList(kEndOfFrame); }

}  // namespace engine
