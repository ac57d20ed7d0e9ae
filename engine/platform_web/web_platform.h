#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/platform.h"
#include "engine/input/input.h"

namespace engine {

class GraphicsDevice;
class ImGuiPass;

// The browser under the loop: a WebGL 2 context on the page's canvas (OpenGL ES 3.0 to the engine),
// its size in device pixels and the phone's safe area as the page measures them, touches (each
// finger its own pointer, the lowest free id first), the mouse as finger 0, keys (Escape and the
// browser's Back as Escape), text from the page's hidden field (which brings up a phone's keyboard
// while a UI text field is edited), vibration, sharing and web addresses. Hiding the tab or leaving
// the page is the background: it pauses the game at once, while the page can still save (a flush
// point, then the browser's storage is synced), and the frames stand still until the page is shown
// again. The browser drives the frames: Run hands the application's frame to requestAnimationFrame.
class WebPlatform final : public Platform {
 public:
  // Null, with the reason in `error`, when the page's canvas gives no WebGL 2 context.
  static std::unique_ptr<WebPlatform> Create(std::string* error);
  ~WebPlatform() override;

  const char* ModeName() const override { return "web"; }
  void Attach(Application& app) override;
  void PumpEvents(Application& app) override;
  float WaitForNextFrame(Application& app) override;
  bool OpenUrl(const std::string& url) override;
  // Shares the text through the browser's share sheet where there is one, else copies it.
  bool SetClipboardText(const std::string& text) override;
  bool Rumble(float strength, int milliseconds) override;

  // Hands `frame` to the browser's animation frames and returns at once (the page keeps the game):
  // `frame` runs one frame and says whether the run goes on. While the page is hidden no frame
  // runs. `end` ends the run when the page cannot go on (its module is being torn down). When the
  // run is over the storage is synced and the page says the game has ended.
  static void Run(std::function<bool()> frame, std::function<void()> end = {});
  // Tells the page the game cannot start, and why.
  static void ReportFailure(const std::string& why);
  // Where the browser's persistent storage is mounted (the page syncs it in at start).
  static constexpr const char* kDataDirectory = "/data";
  // Writes the data directory back to the browser's persistent storage (IndexedDB); a sync asked for
  // while one runs follows it.
  static void SyncStorage();

  Application* App() const { return app_; }
  bool InBackground() const { return background_; }
  // The page was shown again and the next frame will say so.
  bool ShowPending() const {
    for (const Event& e : events_)
      if (e.kind == Event::Shown) return true;
    return false;
  }
  GraphicsDevice& Device() { return *device_; }
  glm::ivec2 DrawableSize() const { return drawable_; }

  // A DOM event, as the page's callbacks queue it for the next frame.
  struct Event {
    enum Kind {
      TouchDown,
      TouchMove,
      TouchUp,
      TouchCancel,
      MouseDown,
      MouseMove,
      MouseUp,
      Wheel,
      KeyDown,
      KeyUp,
      Text,
      Shown
    };
    Kind kind;
    long long id = 0;       // the browser's touch identifier, the mouse button
    glm::vec2 position{0};  // CSS pixels from the canvas' top left; the wheel's delta
    KeyCode key = KeyCode::None;
    std::string text;
  };
  void Queue(Event event) { events_.push_back(std::move(event)); }
  // Hidden tab or page left: pauses now (the game flushes its preferences), then syncs the storage.
  void EnterBackground();
  // The page is left (pagehide): the background, and the end of the run unless the browser keeps the
  // page to come back to.
  void LeavePage(bool mayComeBack);

 private:
  WebPlatform() = default;
  bool Open(std::string* error);
  void Render(Application& app);
  void UpdateViewport();
  void Apply(const Event& e);
  glm::vec2 ToPixels(glm::vec2 css) const;
  int FingerFor(long long browserId) const;
  void CancelPointers();
  void ApplySettings(Application& app);

  Application* app_ = nullptr;
  Input* input_ = nullptr;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<ImGuiPass> overlay_;
  glm::ivec2 drawable_{540, 960};
  glm::vec2 cssSize_{540, 960};
  std::vector<Event> events_;
  struct Finger {
    long long browserId;
    int id;
  };
  std::vector<Finger> fingers_;
  int mouseFinger_ = -1;
  bool background_ = false;
  bool resumed_ = false;  // shown again: the next frame counts as one nominal frame
  double lastFrame_ = 0;
  bool textFocused_ = false;
  int appliedWakeLock_ = -1;
  double lastMemoryPoll_ = -1e9;
  bool memoryShort_ = false;
};

}  // namespace engine
