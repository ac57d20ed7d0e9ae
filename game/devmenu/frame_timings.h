#pragma once

#include <array>
#include <chrono>

namespace engine {
class Application;
}

namespace game {

// Where the frames' time goes, measured on the wall clock around the loop's phases: the physics
// steps (fixed updates, simulation, contact reports), then the updates and drawing up to the end of
// the frame, and the whole frame from one start to the next (waiting for the display included).
class FrameTimings {
 public:
  static constexpr int HistoryLength = 120;

  FrameTimings() = default;
  ~FrameTimings();
  FrameTimings(const FrameTimings&) = delete;
  FrameTimings& operator=(const FrameTimings&) = delete;

  // Measures the frames of the application's loop until detached (or the application goes).
  void Attach(engine::Application& app);
  void Detach();

  // The last whole frame, in milliseconds.
  float FrameMs() const { return frameMs_; }
  float PhysicsMs() const { return physicsMs_; }
  int PhysicsSteps() const { return steps_; }
  float UpdateAndDrawMs() const { return updateMs_; }
  // Frames per second over the history.
  float AverageFps() const;
  // The frame times, oldest first, HistoryLength of them (0 before there were so many frames).
  std::array<float, HistoryLength> History() const;

 private:
  using Clock = std::chrono::steady_clock;
  void Loop_OnPlatformEvents();
  void Loop_OnPhysicsStep(float);
  void Loop_OnPhysicsStepsDone();
  void Loop_OnRender();
  static float Ms(Clock::duration d) { return std::chrono::duration<float, std::milli>(d).count(); }

  engine::Application* app_ = nullptr;
  Clock::time_point frameStart_{};
  Clock::time_point stepsDone_{};
  bool started_ = false;
  int stepsThisFrame_ = 0;
  float frameMs_ = 0, physicsMs_ = 0, updateMs_ = 0;
  int steps_ = 0;
  std::array<float, HistoryLength> history_{};
  int next_ = 0;
  int filled_ = 0;
};

}  // namespace game
