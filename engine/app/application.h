#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/app/platform.h"
#include "engine/core/event.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The running application: its scene and frame loop over a platform, and the services the game
// asks of the platform (frame rate, vertical sync, orientation, screen sleep, version, quit) and the
// notices it gets back (pause, focus, low memory, quit).
class Application {
 public:
  explicit Application(std::unique_ptr<Platform> platform);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Current();

  Scene& GetScene() { return *scene_; }
  FrameLoop& Loop() { return loop_; }
  Platform& GetPlatform() { return *platform_; }
  Input& GetInput() { return input_; }

  // -1 leaves the platform's own pace.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetVSyncCount(int count) { vsyncCount_ = count < 0 ? 0 : count; }
  int VSyncCount() const { return vsyncCount_; }
  void SetOrientation(ScreenOrientation o) { orientation_ = o; }
  ScreenOrientation Orientation() const { return orientation_; }
  void SetScreenNeverSleeps(bool never) { screenNeverSleeps_ = never; }
  bool ScreenNeverSleeps() const { return screenNeverSleeps_; }

  // The version string of the build ("0.1.0"); settable for tests of upgrades.
  const std::string& Version() const { return version_; }
  void SetVersion(std::string v) { version_ = std::move(v); }
  bool IsDevelopmentBuild() const;

  // Opens a web address with the system's browser. Only http and https addresses are opened; any
  // other (a file, a program's scheme) is refused and logged. False when nothing was opened.
  bool OpenUrl(std::string_view url);
  bool SetClipboardText(std::string_view text);
  // A vibration of `strength` 0..1; false where there is no rumble device.
  bool Rumble(float strength, int milliseconds);

  // Ends the run after the current frame; the quit notice follows.
  void Quit() { quitRequested_ = true; }
  bool IsQuitRequested() const { return quitRequested_; }
  bool IsPaused() const { return paused_; }
  bool HasFocus() const { return focused_; }

  // Platform notices; the platform calls them while pumping events. Repeats of the current state
  // are ignored.
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  void NotifyLowMemory();

  Event<bool> OnPause;
  Event<bool> OnFocus;
  Event<> OnLowMemory;
  Event<> OnQuitting;

  // One frame: pace, run the loop, present.
  void RunFrame();
  // Runs until Quit (or `maxFrames` frames, -1 for no limit), then delivers the quit notice.
  // Returns the process exit code.
  int Run(long long maxFrames = -1);
  // The quit notice: OnApplicationQuit to components, then OnQuitting. Delivered once.
  void DeliverQuit();

  // SIGINT, SIGTERM and SIGHUP (a closed terminal) ask the running application to quit, checked
  // while pumping events, so the quit path saves. Install them first thing in main: a signal that
  // comes before would end the process unsaved.
  static void InstallTerminationHandlers();
  static bool TerminationRequested();

 private:
  // The scene goes first (the destructor ends it), so its objects' OnDisable and OnDestroy still
  // find the loop, the input, the platform and this application as current.
  std::unique_ptr<Platform> platform_;
  Input input_;
  std::unique_ptr<Scene> scene_ = std::make_unique<Scene>();
  FrameLoop loop_{*scene_};
  int targetFrameRate_ = -1;
  int vsyncCount_ = 1;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  bool screenNeverSleeps_ = false;
  std::string version_;
  bool quitRequested_ = false;
  bool quitDelivered_ = false;
  bool paused_ = false;
  bool focused_ = true;
};

}  // namespace engine
