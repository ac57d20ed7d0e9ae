#pragma once

#include <coroutine>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class RoutineRunner;
class Time;

// A resumable routine: a C++20 coroutine owned by a component and resumed by the scene's frame loop.
//   Routine Blink() { for (;;) { Toggle(); co_await Seconds{0.5f}; } }
//   handle = StartRoutine(Blink());
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineRunner* runner = nullptr;
    std::uint32_t id = 0;

    // Frames come from a per-thread free list by size: a routine started in every frame of a match
    // reuses the frame of one that ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Identifies a started routine; stays valid (and reads as not running) after the routine ends.
struct RoutineHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class RoutineWait : std::uint8_t { None, NextFrame, Seconds, RealSeconds, NextFixedStep, EndOfFrame };

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame, after the components' Update.
struct NextFrame : detail::WaitAwaiter {
  NextFrame() : WaitAwaiter{RoutineWait::NextFrame, 0} {}
};
// Resume after the next physics step's simulation and contact reports.
struct NextFixedStep : detail::WaitAwaiter {
  NextFixedStep() : WaitAwaiter{RoutineWait::NextFixedStep, 0} {}
};
// Resume at the end of this frame, after rendering.
struct EndOfFrame : detail::WaitAwaiter {
  EndOfFrame() : WaitAwaiter{RoutineWait::EndOfFrame, 0} {}
};
// Resume after the given scaled seconds, in a later frame.
struct Seconds : detail::WaitAwaiter {
  explicit Seconds(double s) : WaitAwaiter{RoutineWait::Seconds, s} {}
};
// Resume after the given real (unscaled) seconds, in a later frame.
struct RealSeconds : detail::WaitAwaiter {
  explicit RealSeconds(double s) : WaitAwaiter{RoutineWait::RealSeconds, s} {}
};

// Runs the routines of one scene. Resuming allocates nothing; starting one takes its frame and its
// entry from what ended routines left, so only a new peak of routines at once allocates.
class RoutineRunner {
 public:
  explicit RoutineRunner(const Time& time);
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineHandle Start(Component* owner, Routine routine);
  bool IsRunning(RoutineHandle handle) const;
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  std::size_t Count() const { return entries_.size(); }
  // Room for `routines` running at once, so starting them allocates nothing but their frames.
  void Reserve(std::size_t routines);

  void ResumeFixedStep();
  void ResumeFrame();
  void ResumeEndOfFrame();

  // Called by the awaitables.
  void Park(std::uint32_t id, RoutineWait wait, double seconds);

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner = nullptr;
    RoutineWait wait = RoutineWait::None;
    double until = 0;
    std::int64_t frameStamp = 0;
    bool stopRequested = false;
  };
  enum List { kFixed, kFrame, kEndOfFrame, kListCount };

  using Entries = std::unordered_map<std::uint32_t, Entry>;

  void Resume(std::uint32_t id);
  void Erase(Entries::iterator it);
  void ResumeList(List list);
  bool Ready(const Entry& e) const;

  const Time& time_;
  Entries entries_;
  std::vector<Entries::node_type> spareEntries_;  // the map's nodes of ended routines, for the next ones
  std::vector<std::uint32_t> waiting_[kListCount];
  std::vector<std::uint32_t> scratch_;
  std::vector<std::uint32_t> stopScratch_;
  std::uint32_t nextId_ = 0;
  std::uint32_t running_ = 0;
};

}  // namespace engine
