#pragma once

#include <memory>

#include "engine/app/input_recording.h"
#include "engine/app/platform.h"
#include "engine/input/input_event.h"

namespace engine {

// Runs on another platform and keeps the input it feeds, frame by frame; every frame lasts
// `frameDelta` of game time whatever the clock says, so the run can be played again exactly
// (ReplayPlatform). Input that the game itself adds (an autopilot's taps) is not the platform's and is
// not kept.
class RecordingPlatform final : public Platform, private InputTape {
 public:
  RecordingPlatform(std::unique_ptr<Platform> inner, float frameDelta);

  const InputRecording& Recording() const { return recording_; }
  Platform& Inner() { return *inner_; }

  const char* ModeName() const override { return inner_->ModeName(); }
  void Attach(Application& app) override { inner_->Attach(app); }
  void PumpEvents(Application& app) override;
  float WaitForNextFrame(Application& app) override;
  void Present(Application& app) override { inner_->Present(app); }
  bool OpenUrl(const std::string& url) override { return inner_->OpenUrl(url); }
  bool SetClipboardText(const std::string& text) override { return inner_->SetClipboardText(text); }
  bool Rumble(float strength, int milliseconds) override { return inner_->Rumble(strength, milliseconds); }
  int ExitCode() const override { return inner_->ExitCode(); }

 private:
  void Record(const InputEvent& event) override;

  std::unique_ptr<Platform> inner_;
  InputRecording recording_;
  long long frame_ = 0;
  bool started_ = false;
};

}  // namespace engine
