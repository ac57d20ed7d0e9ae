/*
 * Wraps another platform and stamps the events it delivers with the current frame number. The tape
 * is attached to Input only while the inner platform pumps, which is what keeps other input out of
 * the recording.
 */
#include "engine/app/recording_platform.h"

#include "engine/app/application.h"
#include "engine/input/screen.h"

namespace engine {

RecordingPlatform::RecordingPlatform(std::unique_ptr<Platform> inner, float frameDelta)
    : ForwardingPlatform(std::move(inner)) {
  recording_.frameDelta = frameDelta;
}

void RecordingPlatform::PumpEvents(Application& app) {
  Input& input = app.GetInput();
  frame_ = app.GetScene().GetTime().FrameCount();
  // Taken before the inner platform pumps, so a resize during the very first pump is still logged
  // as a change from this size.
  if (!started_) {
    started_ = true;
    recording_.screen = Screen::Size();
    recording_.dpi = input.ScreenDpi();
  }
  const glm::ivec2 before = Screen::Size();
  input.SetTape(this);
  inner_->PumpEvents(app);
  input.SetTape(nullptr);
  // Several resizes within one pump leave one entry, with the last size.
  if (Screen::Size() != before) recording_.resizes.push_back({frame_, Screen::Size()});
  recording_.frames = frame_;
}

float RecordingPlatform::WaitForNextFrame(Application& app) {
  inner_->WaitForNextFrame(app);  // the pace of the real platform, but a fixed step of game time
  return recording_.frameDelta;
}

void RecordingPlatform::Record(const InputEvent& event) { recording_.events.push_back({frame_, event}); }

}  // namespace engine
