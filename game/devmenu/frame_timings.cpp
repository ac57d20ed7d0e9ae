/*
 * Times each frame by listening to the frame loop's events. The platform events mark the frame's
 * start and close the one before, the end of the physics steps splits the frame in two, and
 * rendering closes the update and draw part. Whole-frame times go into a ring buffer that feeds
 * AverageFps and History.
 */
#include "game/devmenu/frame_timings.h"

#include "engine/app/application.h"
#include "engine/core/delegate.h"
#include "engine/core/frame_loop.h"

namespace game {

FrameTimings::~FrameTimings() { Detach(); }

void FrameTimings::Attach(engine::Application& app) {
  // Detaching first keeps a second Attach from subscribing the handlers twice.
  Detach();
  app_ = &app;
  engine::FrameLoop& loop = app.Loop();
  loop.OnPlatformEvents += engine::Delegate<void()>(this, &FrameTimings::Loop_OnPlatformEvents);
  loop.OnPhysicsStep += engine::Delegate<void(float)>(this, &FrameTimings::Loop_OnPhysicsStep);
  loop.OnPhysicsStepsDone += engine::Delegate<void()>(this, &FrameTimings::Loop_OnPhysicsStepsDone);
  loop.OnRender += engine::Delegate<void()>(this, &FrameTimings::Loop_OnRender);
}

void FrameTimings::Detach() {
  if (!app_) return;
  engine::FrameLoop& loop = app_->Loop();
  loop.OnPlatformEvents -= engine::Delegate<void()>(this, &FrameTimings::Loop_OnPlatformEvents);
  loop.OnPhysicsStep -= engine::Delegate<void(float)>(this, &FrameTimings::Loop_OnPhysicsStep);
  loop.OnPhysicsStepsDone -= engine::Delegate<void()>(this, &FrameTimings::Loop_OnPhysicsStepsDone);
  loop.OnRender -= engine::Delegate<void()>(this, &FrameTimings::Loop_OnRender);
  app_ = nullptr;
  // The next Attach then starts afresh, and the time spent detached is not recorded as one long
  // frame.
  started_ = false;
}

void FrameTimings::Loop_OnPlatformEvents() {
  const Clock::time_point now = Clock::now();
  if (started_) {
    frameMs_ = Ms(now - frameStart_);
    history_[static_cast<std::size_t>(next_)] = frameMs_;
    // Wraps from 119 to 0, so from then on each new time replaces the oldest.
    next_ = (next_ + 1) % HistoryLength;
    if (filled_ < HistoryLength) ++filled_;
  }
  started_ = true;
  frameStart_ = now;
  stepsThisFrame_ = 0;
}

void FrameTimings::Loop_OnPhysicsStep(float) { ++stepsThisFrame_; }

void FrameTimings::Loop_OnPhysicsStepsDone() {
  stepsDone_ = Clock::now();
  if (!started_) return;
  physicsMs_ = Ms(stepsDone_ - frameStart_);
  // The count is copied only when the steps are done, so readers never see a partial one.
  steps_ = stepsThisFrame_;
}

void FrameTimings::Loop_OnRender() {
  if (started_) updateMs_ = Ms(Clock::now() - stepsDone_);
}

float FrameTimings::AverageFps() const {
  if (filled_ == 0) return 0;
  float total = 0;
  for (int i = 0; i < filled_; ++i) total += history_[static_cast<std::size_t>(i)];
  // Frames divided by total time, not a mean of rates: 10 ms and 30 ms give 2000 / 40 = 50.
  return total > 0 ? 1000.0f * static_cast<float>(filled_) / total : 0.0f;
}

std::array<float, FrameTimings::HistoryLength> FrameTimings::History() const {
  std::array<float, HistoryLength> out{};
  for (int i = 0; i < HistoryLength; ++i)
    out[static_cast<std::size_t>(i)] = history_[static_cast<std::size_t>((next_ + i) % HistoryLength)];
  return out;
}

}  // namespace game
