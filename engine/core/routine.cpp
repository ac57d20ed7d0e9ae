/*
 * Runs coroutines in step with the frame loop and recycles their memory. Start takes the handle
 * out of the Routine, files it in entries_ under a new id and resumes it at once; a co_await on
 * one of the wait types then calls Park, which records the wait and puts the id on one of three
 * waiting lists. ResumeFixedStep, ResumeFrame and ResumeEndOfFrame walk those lists, and Resume
 * erases a routine that is done or was asked to stop. The lists hold ids, not pointers, so an id
 * whose entry is gone is simply skipped.
 */
#include "engine/core/routine.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

// Under the address sanitizer a kept frame is poisoned, so a routine used after its end is still
// caught.
#if defined(__SANITIZE_ADDRESS__)
#define INGOT_POISON_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INGOT_POISON_FRAMES 1
#endif
#endif
#ifdef INGOT_POISON_FRAMES
#include <sanitizer/asan_interface.h>
#define INGOT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define INGOT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define INGOT_POISON(p, n) ((void)(p), (void)(n))
#define INGOT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

namespace {

// Ended routines' frames, by size class of 64 bytes up to 4 KiB; larger ones go to the heap as usual.
// Per thread, since every scene's routines run on the thread that owns it. The lists are plain data,
// so a frame freed while the thread's objects are being torn down still finds them (closed by then).
struct FreeFrames {
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kClasses = 64;
  struct Block {
    Block* next;
  };
  std::array<Block*, kClasses> heads;
  bool closed;
};
thread_local FreeFrames freeFrames{};

// Gives the kept frames back to the heap when the thread ends.
struct FreeFramesKeeper {
  ~FreeFramesKeeper() {
    for (std::size_t c = 0; c < FreeFrames::kClasses; ++c) {
      for (FreeFrames::Block* b = freeFrames.heads[c]; b;) {
        // The link sits in the block's first bytes, which GiveFrame leaves unpoisoned, so it can
        // be read before the rest is opened up.
        FreeFrames::Block* next = b->next;
        INGOT_UNPOISON(b, (c + 1) * FreeFrames::kGrain);
        ::operator delete(b);
        b = next;
      }
      freeFrames.heads[c] = nullptr;
    }
    // From here on, frames freed by later thread-exit destructors go straight to the heap instead
    // of into lists that nobody will empty.
    freeFrames.closed = true;
  }
};
thread_local FreeFramesKeeper freeFramesKeeper;

// Rounds up to a class: sizes 1 to 64 give 0, 65 gives 1, and 4096 gives 63, the last class that
// is kept.
std::size_t FrameClass(std::size_t size) { return (size + FreeFrames::kGrain - 1) / FreeFrames::kGrain - 1; }

void* TakeFrame(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= FreeFrames::kClasses || freeFrames.closed) return ::operator new(size);
  (void)&freeFramesKeeper;  // constructed with the first frame, so it ends with the thread
  if (FreeFrames::Block* b = freeFrames.heads[c]) {
    INGOT_UNPOISON(b + 1, (c + 1) * FreeFrames::kGrain - sizeof(FreeFrames::Block));
    freeFrames.heads[c] = b->next;
    return b;
  }
  // Allocates the full class size, so the block fits any later frame of its class: a 100-byte
  // frame takes 128 bytes.
  return ::operator new((c + 1) * FreeFrames::kGrain);
}

void GiveFrame(void* frame, std::size_t size) {
  // The block does not record its class, so `size` must be the one TakeFrame was given.
  const std::size_t c = FrameClass(size);
  if (c >= FreeFrames::kClasses || freeFrames.closed) {
    ::operator delete(frame);
    return;
  }
  auto* b = static_cast<FreeFrames::Block*>(frame);
  b->next = freeFrames.heads[c];
  freeFrames.heads[c] = b;
  INGOT_POISON(b + 1, (c + 1) * FreeFrames::kGrain - sizeof(FreeFrames::Block));
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return TakeFrame(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { GiveFrame(frame, size); }

void Routine::promise_type::unhandled_exception() noexcept {
  // Rethrows to learn the type. Returning normally sends the coroutine to its final suspend, so
  // Resume finds it done and erases it like one that finished.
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
  entries_.reserve(64);
  spareEntries_.reserve(64);
}

RoutineRunner::~RoutineRunner() {
  // Start took these handles out of their Routine objects, so nothing else would destroy the
  // frames.
  for (auto& [id, e] : entries_) e.handle.destroy();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  // Skips 0 when the counter wraps, since 0 means an empty handle and, in running_, that no
  // routine runs.
  if (++nextId_ == 0) ++nextId_;
  const std::uint32_t id = nextId_;
  // Both must be set before the first resume, because WaitAwaiter reads them to park the routine.
  h.promise().runner = this;
  h.promise().id = id;
  if (spareEntries_.empty()) {
    entries_.emplace(id, Entry{h, owner});
  } else {
    Entries::node_type node = std::move(spareEntries_.back());
    spareEntries_.pop_back();
    // A key can be changed only while its node is outside the map.
    node.key() = id;
    node.mapped() = Entry{h, owner};
    entries_.insert(std::move(node));
  }
  if (owner) ++owner->routineCount_;
  Resume(id);
  // The routine may already have ended by now; its handle then reads as not running.
  return RoutineHandle{id};
}

void RoutineRunner::Reserve(std::size_t routines) {
  entries_.reserve(routines);
  spareEntries_.reserve(routines);
  for (auto& w : waiting_) w.reserve(routines);
  scratch_.reserve(routines);
  // Nodes made by a placeholder's insertion and taken out again (id 0 is never a routine's).
  while (entries_.size() + spareEntries_.size() < routines)
    spareEntries_.push_back(entries_.extract(entries_.emplace(0, Entry{}).first));
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  auto it = entries_.find(handle.id);
  return it != entries_.end() && !it->second.stopRequested;
}

void RoutineRunner::Erase(Entries::iterator it) {
  if (it->second.owner) --it->second.owner->routineCount_;
  Routine::Handle h = it->second.handle;
  // The spare node keeps its old Entry, stale handle included, until Start overwrites it.
  spareEntries_.push_back(entries_.extract(it));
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
  // One scratch list used as a stack: a routine's end may stop another owner's routines.
  const std::size_t first = stopScratch_.size();
  // Ids are gathered first, because Stop erases from the map and would invalidate this loop.
  for (auto& [id, e] : entries_)
    if (e.owner == owner) stopScratch_.push_back(id);
  // Indexed, because a nested StopAll may reallocate the vector. It trims the list back to its own
  // start, so the size seen here stays the same.
  for (std::size_t i = first; i < stopScratch_.size(); ++i) Stop(RoutineHandle{stopScratch_[i]});
  stopScratch_.resize(first);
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
  // A routine can start another from its own body, so the outer id is put back once the inner one
  // waits or ends.
  const std::uint32_t outer = running_;
  running_ = id;
  h.resume();
  running_ = outer;
  it = entries_.find(id);  // the routine may have started others and rehashed the map
  // A stop that the routine asked for itself takes effect here, once it has suspended.
  if (it != entries_.end() && (h.done() || it->second.stopRequested)) Erase(it);
}

bool RoutineRunner::Ready(const Entry& e) const {
  switch (e.wait) {
    case RoutineWait::NextFrame:
      return e.frameStamp < time_.FrameCount();
    case RoutineWait::Seconds:
      // The frame check makes even a zero wait last until a later frame: Seconds{0} parked in
      // frame 10 is not ready before frame 11.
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
  // Swapped out so that a routine which parks again during the walk lands on the fresh list and
  // waits for the next call, instead of being resumed endlessly in this one.
  scratch_.swap(waiting_[list]);
  for (std::uint32_t id : scratch_) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.stopRequested) continue;
    const RoutineWait w = it->second.wait;
    // An id counts only while its entry still waits for this list's kind of event; otherwise it is
    // dropped from the list.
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
