#pragma once

#include <cstdint>

namespace engine {

// The clocks of one scene. Inside a physics step DeltaTime() is the fixed step, as components expect.
class Time {
 public:
  float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : fixedDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // Longest scaled time one frame may simulate, so a stall does not snowball into physics steps.
  float MaximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

  // Scaled seconds since start (the physics clock inside a step).
  double TimeSinceStart() const { return inFixedStep_ ? fixedTime_ : time_; }
  // Scaled seconds since start at the beginning of this frame, also inside a physics step.
  double FrameTimeSinceStart() const { return time_; }
  double UnscaledTimeSinceStart() const { return unscaledTime_; }
  double FixedTime() const { return fixedTime_; }
  std::int64_t FrameCount() const { return frameCount_; }
  std::int64_t FixedStepCount() const { return fixedStepCount_; }
  bool InFixedStep() const { return inFixedStep_; }

  // Driven by the frame loop.
  void BeginFrame(float unscaledDelta) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta < 0 ? 0 : unscaledDelta;
    float scaled = unscaledDeltaTime_ * timeScale_;
    if (scaled > maximumDeltaTime_) scaled = maximumDeltaTime_;
    deltaTime_ = scaled;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
  }
  void BeginFixedStep() {
    inFixedStep_ = true;
    ++fixedStepCount_;
    fixedTime_ += fixedDeltaTime_;
  }
  void EndFixedStep() { inFixedStep_ = false; }
  // The physics clock gives up the steps it could not run this frame.
  void DropFixedBacklog() {
    while (fixedTime_ + fixedDeltaTime_ <= time_) fixedTime_ += fixedDeltaTime_;
  }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  std::int64_t frameCount_ = 0;
  std::int64_t fixedStepCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
