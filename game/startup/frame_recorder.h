#pragma once

#include <chrono>
#include <filesystem>

#include "engine/render/image.h"
#include "engine/render/png_encoder.h"

namespace engine {
class Application;
class SdlPlatform;
}  // namespace engine

namespace game {

// Pictures of the running game for people without a window: the latest frame kept as a PNG that
// is replaced every few seconds, or a numbered sequence of frames for making an animation. Writes
// the latest frame beside its name first and then renames it, so a viewer never sees half a file;
// its pictures come from buffers kept for the next one.
class FrameRecorder {
 public:
  FrameRecorder(engine::Application& app, engine::SdlPlatform& platform);
  ~FrameRecorder();
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // About every `seconds` of real time, `file` (PNG) gets the frame just drawn.
  void KeepLatest(std::filesystem::path file, float seconds);
  // Every `everyFrames` frames, from frame `firstFrame` on, `folder`/frame_NNNNN.ppm (binary RGB).
  void RecordSequence(std::filesystem::path folder, int everyFrames, long long firstFrame);

  int Written() const { return written; }

 private:
  void Platform_OnRender();

  engine::Application& app;
  engine::SdlPlatform& platform;
  std::filesystem::path latest;
  std::filesystem::path latestPart;  // written first, then renamed
  std::chrono::steady_clock::duration latestEvery{0};
  std::chrono::steady_clock::time_point nextLatest{};
  std::filesystem::path sequence;
  int sequenceEvery = 0;
  long long sequenceFirst = 0;
  int written = 0;
  int sequenceIndex = 0;
  bool failed = false;
  engine::Image picture;
  engine::PngEncoder png;
};

}  // namespace game
