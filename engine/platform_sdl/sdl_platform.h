#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/app/frame_pacer.h"
#include "engine/app/memory_pressure.h"
#include "engine/app/platform.h"
#include "engine/app/platform_options.h"
#include "engine/input/input.h"

namespace engine {

class GraphicsDevice;
class ImGuiPass;
class SdlInputMapper;
struct Image;

// SDL2 with an OpenGL ES 3.0 context: a window (portrait 540 × 960 by default, resizable), or the
// same loop off-screen through SDL's "offscreen" video driver (EGL on Mesa, no X server). Renders
// the scene at FrameLoop::OnRender, then the debug overlay; applies the application's frame rate,
// vertical sync, orientation and screen-sleep settings; turns window and app events into
// Application notices: minimise and the background pause (and freeze) the loop, focus loss pauses
// it, low memory and quit are passed on.
class SdlPlatform final : public Platform {
 public:
  // nullptr, with the reason in `error`, when SDL or the GL context cannot be had.
  static std::unique_ptr<SdlPlatform> Create(const PlatformOptions& options, std::string* error);
  ~SdlPlatform() override;

  const char* ModeName() const override { return offscreen_ ? "offscreen" : "window"; }
  void Attach(Application& app) override;
  void PumpEvents(Application& app) override;
  float WaitForNextFrame(Application& app) override;
  void Present(Application& app) override;
  bool OpenUrl(const std::string& url) override;
  bool SetClipboardText(const std::string& text) override;
  bool Rumble(float strength, int milliseconds) override;
  // Non-zero when a screenshot was asked for and not written.
  int ExitCode() const override { return screenshotFrame_ > 0 && !screenshotWritten_ ? 1 : 0; }

  GraphicsDevice& Device() { return *device_; }
  // The draw calls the last frame made, counted at the GL calls: the world, the interface and the
  // debug overlay.
  int LastFrameDrawCalls() const { return lastFrameDrawCalls_; }
  const ImGuiPass& Overlay() const { return *overlay_; }
  glm::ivec2 DrawableSize() const { return drawable_; }
  // The current picture of the back buffer (call between rendering and Present).
  Image Capture() const;
  // The same into `into`, whose storage is kept when it is large enough.
  void Capture(Image& into) const;

 private:
  SdlPlatform() = default;
  bool Open(const PlatformOptions& options, std::string* error);
  void Render(Application& app);
  void HandleEvent(Application& app, const void* event);
  void ApplySettings(Application& app);
  void UpdateViewport();
  void UpdatePause(Application& app);
  bool OpenRumbleDevice();

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<ImGuiPass> overlay_;
  std::unique_ptr<SdlInputMapper> mapper_;
  Input* input_ = nullptr;
  bool offscreen_ = false;
  float fixedDelta_ = 1.0f / 60.0f;
  glm::ivec2 drawable_{540, 960};
  std::string screenshotPath_;
  long long screenshotFrame_ = 0;
  bool screenshotWritten_ = false;
  int lastFrameDrawCalls_ = 0;

  bool minimised_ = false;
  bool background_ = false;
  bool focused_ = true;
  int appliedSwapInterval_ = -2;
  int appliedSleep_ = -1;
  int appliedOrientation_ = -1;
  FramePacer pacer_;

  // Opened on the first vibration: a haptic device, or else a game controller that rumbles.
  bool rumbleTried_ = false;
  void* haptic_ = nullptr;      // SDL_Haptic
  void* controller_ = nullptr;  // SDL_GameController
  MemoryPressureMonitor memory_;
  double lastMemoryPoll_ = -1e9;
};

}  // namespace engine
