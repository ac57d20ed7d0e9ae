#include "engine/platform_web/web_platform.h"

#include <GLES3/gl3.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gl/canvas_renderer.h"
#include "engine/gl/graphics_device.h"
#include "engine/gl/imgui_pass.h"
#include "engine/input/screen.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"

// The page's side (ingot_page.js keeps its state on `Module.ingot`).
// clang-format off
EM_JS(void, ingot_canvas_metrics, (float* out), {
  // CSS size of the canvas, device pixel ratio, safe-area insets (top, right, bottom, left; CSS px),
  // and whether the pointer is a finger.
  const m = Module.ingot.metrics();
  for (let i = 0; i < 8; ++i) HEAPF32[(out >> 2) + i] = m[i];
});
EM_JS(void, ingot_focus_text, (int on), { Module.ingot.focusText(!!on); });
EM_JS(char*, ingot_take_text, (), {
  const t = Module.ingot.takeText();
  return t ? stringToNewUTF8(t) : 0;
});
EM_JS(int, ingot_take_key, (), { return Module.ingot.takeKey(); });
EM_JS(int, ingot_open_url, (const char* url), {
  const w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  return w !== null || true;
});
EM_JS(int, ingot_share_text, (const char* text), {
  const t = UTF8ToString(text);
  if (navigator.share) {
    navigator.share({text: t}).catch(() => {});
    return 1;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(t).catch(() => {});
    return 1;
  }
  return 0;
});
EM_JS(int, ingot_vibrate, (int ms), {
  return typeof navigator !== 'undefined' && navigator.vibrate ? (navigator.vibrate(ms) ? 1 : 0) : 0;
});
EM_JS(void, ingot_wake_lock, (int on), { Module.ingot.wakeLock(!!on); });
EM_JS(void, ingot_sync_storage, (), { Module.ingot.syncStorage(); });
EM_JS(void, ingot_on_page_hide, (void* platform, void* callback), {
  window.addEventListener('pagehide', e => getWasmTableEntry(callback)(platform, e.persisted ? 1 : 0));
});
EM_JS(void, ingot_game_ended, (), { Module.ingot.ended(); });
EM_JS(void, ingot_first_frame, (), { Module.ingot.firstFrame(); });
EM_JS(void, ingot_report_failure, (const char* why), { Module.ingot.failed(UTF8ToString(why)); });
// clang-format on

namespace engine {

namespace {

WebPlatform* current = nullptr;

KeyCode MapKey(std::string_view k) {
  if (k.size() == 1) {
    const char c = k[0];
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 'a');
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
    if (c == ' ') return KeyCode::Space;
    return KeyCode::None;
  }
  if (k.size() >= 2 && k[0] == 'F' && k[1] >= '1' && k[1] <= '9') {
    const int n = std::atoi(std::string(k.substr(1)).c_str());
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
  }
  struct Name {
    std::string_view name;
    KeyCode key;
  };
  static constexpr Name names[] = {
      {"Escape", KeyCode::Escape},
      {"GoBack", KeyCode::Escape},
      {"BrowserBack", KeyCode::Escape},
      {"Backspace", KeyCode::Backspace},
      {"Tab", KeyCode::Tab},
      {"Enter", KeyCode::Return},
      {"Delete", KeyCode::Delete},
      {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow},
      {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},
      {"Home", KeyCode::Home},
      {"End", KeyCode::End},
      {"PageUp", KeyCode::PageUp},
      {"PageDown", KeyCode::PageDown},
      {"Insert", KeyCode::Insert},
      {"Shift", KeyCode::LeftShift},
      {"Control", KeyCode::LeftControl},
      {"Alt", KeyCode::LeftAlt},
  };
  for (const Name& n : names)
    if (n.name == k) return n.key;
  return KeyCode::None;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* p = static_cast<WebPlatform*>(self);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    WebPlatform::Event ev{};
    ev.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebPlatform::Event::TouchDown
              : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebPlatform::Event::TouchMove
              : type == EMSCRIPTEN_EVENT_TOUCHEND  ? WebPlatform::Event::TouchUp
                                                   : WebPlatform::Event::TouchCancel;
    ev.id = t.identifier;
    ev.position = {static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
    p->Queue(std::move(ev));
  }
  return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zoom
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* p = static_cast<WebPlatform*>(self);
  WebPlatform::Event ev{};
  ev.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebPlatform::Event::MouseDown
            : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebPlatform::Event::MouseUp
                                               : WebPlatform::Event::MouseMove;
  ev.id = e->button;
  ev.position = {static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
  p->Queue(std::move(ev));
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
  WebPlatform::Event ev{};
  ev.kind = WebPlatform::Event::Wheel;
  // Lines of about 100 CSS pixels; +y away from the user.
  const double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
  ev.position = {static_cast<float>(e->deltaX / unit), static_cast<float>(-e->deltaY / unit)};
  static_cast<WebPlatform*>(self)->Queue(std::move(ev));
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  const KeyCode key = MapKey(e->key);
  if (key == KeyCode::None) return EM_FALSE;
  // Backspace and Enter in the hidden text field come as its edits, in order with the text (phone
  // keyboards send no key for a deletion).
  if ((key == KeyCode::Backspace || key == KeyCode::Return) &&
      EM_ASM_INT({ return Module.ingot.textFocused() ? 1 : 0; }))
    return EM_FALSE;
  WebPlatform::Event ev{};
  ev.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? WebPlatform::Event::KeyDown : WebPlatform::Event::KeyUp;
  ev.key = key;
  static_cast<WebPlatform*>(self)->Queue(std::move(ev));
  // The browser keeps what it does with other keys (reloading, its own shortcuts), not Escape or
  // Backspace, which are the game's Back and the name field's.
  return key == KeyCode::Escape || key == KeyCode::Backspace || key == KeyCode::Tab ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  auto* p = static_cast<WebPlatform*>(self);
  if (e->hidden) {
    p->EnterBackground();
  } else {
    WebPlatform::Event ev{};
    ev.kind = WebPlatform::Event::Shown;
    p->Queue(std::move(ev));
  }
  return EM_FALSE;
}

}  // namespace

// The game's scaled clock, in seconds since start, for the page (and its tests) to read.
extern "C" EMSCRIPTEN_KEEPALIVE double ingot_game_seconds() {
  Application* app = current ? current->App() : nullptr;
  return app ? app->GetScene().GetTime().FrameTimeSinceStart() : -1.0;
}

// The world position of the first active object of that name (x, y, z into `out`); false when there
// is none. For the page's tests, which watch a match from outside.
extern "C" EMSCRIPTEN_KEEPALIVE int ingot_object_position(const char* name, float* out) {
  Application* app = current ? current->App() : nullptr;
  GameObject* object = app ? app->GetScene().Find(name) : nullptr;
  if (!object) return 0;
  const glm::vec3 p = object->GetTransform()->Position();
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
  return 1;
}

// The page has put the second download's faces in place (or given up on them, `arrived` 0): the text
// that lacked them is laid out again.
extern "C" EMSCRIPTEN_KEEPALIVE void ingot_fonts_arrived(int arrived) {
  Application* app = current ? current->App() : nullptr;
  if (!app) return;
  Log::Info(arrived ? "web: the faces for other scripts are in" : "web: the faces for other scripts did not come");
  UiSystem::Of(app->GetScene()).Fonts().FacesArrived();
}

// The way the named object faces, in degrees about the vertical axis (its +x axis against the world's
// +x, toward -z); NaN when there is none. For the page's tests, which watch the player's heading.
extern "C" EMSCRIPTEN_KEEPALIVE double ingot_object_heading(const char* name) {
  Application* app = current ? current->App() : nullptr;
  GameObject* object = app ? app->GetScene().Find(name) : nullptr;
  if (!object) return std::nan("");
  const glm::vec3 right = object->GetTransform()->TransformDirection(glm::vec3(1, 0, 0));
  return std::atan2(-right.z, right.x) * 180.0 / 3.14159265358979323846;
}

std::unique_ptr<WebPlatform> WebPlatform::Create(std::string* error) {
  std::unique_ptr<WebPlatform> p(new WebPlatform());
  if (!p->Open(error)) return nullptr;
  return p;
}

bool WebPlatform::Open(std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
  if (ctx <= 0) {
    if (error) *error = "this browser gives the page no WebGL 2 context";
    return false;
  }
  context_ = static_cast<int>(ctx);
  emscripten_webgl_make_context_current(ctx);
  device_ = std::make_unique<GraphicsDevice>();
  overlay_ = std::make_unique<ImGuiPass>();
  UpdateViewport();
  Log::Info("web " + std::to_string(drawable_.x) + "x" + std::to_string(drawable_.y) + ", " + device_->Description());

  current = this;
  emscripten_set_touchstart_callback("#canvas", this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback("#canvas", this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback("#canvas", this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback("#canvas", this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback("#canvas", this, EM_TRUE, OnMouse);
  // Moves and releases anywhere in the window, so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback("#canvas", this, EM_TRUE, OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  void (*onHide)(void*, int) = [](void* self, int persisted) {
    static_cast<WebPlatform*>(self)->LeavePage(persisted != 0);
  };
  ingot_on_page_hide(this, reinterpret_cast<void*>(onHide));
  return true;
}

WebPlatform::~WebPlatform() {
  if (current == this) current = nullptr;
  emscripten_html5_remove_all_event_listeners();
  overlay_.reset();
  device_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebPlatform::UpdateViewport() {
  float m[8] = {};
  ingot_canvas_metrics(m);
  cssSize_ = glm::vec2(std::max(m[0], 1.0f), std::max(m[1], 1.0f));
  const float ratio = m[2] > 0 ? m[2] : 1.0f;
  const glm::ivec2 size(std::max(1, static_cast<int>(cssSize_.x * ratio + 0.5f)),
                        std::max(1, static_cast<int>(cssSize_.y * ratio + 0.5f)));
  if (size != drawable_) {
    drawable_ = size;
    emscripten_set_canvas_element_size("#canvas", size.x, size.y);
  }
  Screen::SetSize(drawable_);
  // Insets are CSS pixels from each edge; the safe area is pixels from the bottom left.
  const float top = m[3] * ratio, right = m[4] * ratio, bottom = m[5] * ratio, left = m[6] * ratio;
  if (top > 0 || right > 0 || bottom > 0 || left > 0) {
    Screen::SetSafeArea(
        {left, bottom, std::max(1.0f, drawable_.x - left - right), std::max(1.0f, drawable_.y - top - bottom)});
  } else {
    Screen::ResetSafeArea();
  }
  // A CSS pixel is a density-independent pixel (1/160 inch) on phones and 1/96 inch on desktops.
  if (input_) input_->SetScreenDpi((m[7] > 0 ? 160.0f : 96.0f) * ratio);
}

void WebPlatform::Attach(Application& app) {
  app_ = &app;
  input_ = &app.GetInput();
  UpdateViewport();
  // The faces for other scripts come in a second download after the first frame.
  UiSystem::Of(app.GetScene()).Fonts().AwaitFaces();
  app.Loop().OnRender += Delegate<void()>::Lambda(this, 1, [this, &app] { Render(app); });
}

void WebPlatform::Render(Application& app) {
  device_->Execute(SceneRenderer::Of(app.GetScene()).BuildFrame(drawable_));
  CanvasRenderer::Of(app.GetScene()).Render(drawable_);
  if (input_) overlay_->Run(*input_, drawable_, app.GetScene().GetTime().UnscaledDeltaTime());
}

glm::vec2 WebPlatform::ToPixels(glm::vec2 css) const {
  const glm::vec2 scale = glm::vec2(drawable_) / cssSize_;
  return {css.x * scale.x, static_cast<float>(drawable_.y) - 1.0f - css.y * scale.y};
}

int WebPlatform::FingerFor(long long browserId) const {
  for (const Finger& f : fingers_)
    if (f.browserId == browserId) return f.id;
  return -1;
}

void WebPlatform::CancelPointers() {
  if (!input_) return;
  for (const Finger& f : fingers_) {
    const Touch* t = input_->FindTouch(f.id);
    input_->TouchUp(f.id, t ? t->position : glm::vec2(0), true);
  }
  fingers_.clear();
  if (mouseFinger_ >= 0) {
    const Touch* t = input_->FindTouch(mouseFinger_);
    input_->TouchUp(mouseFinger_, t ? t->position : glm::vec2(0), true);
    mouseFinger_ = -1;
  }
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) input_->ReleaseMouseButton(b);
}

void WebPlatform::Apply(const Event& e) {
  Input& in = *input_;
  switch (e.kind) {
    case Event::TouchDown: {
      if (FingerFor(e.id) >= 0) return;
      const int id = in.FreeFingerId(0);
      fingers_.push_back({e.id, id});
      in.TouchDown(id, ToPixels(e.position));
      return;
    }
    case Event::TouchMove:
      if (const int id = FingerFor(e.id); id >= 0) in.TouchMove(id, ToPixels(e.position));
      return;
    case Event::TouchUp:
    case Event::TouchCancel: {
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.browserId == e.id; });
      if (it == fingers_.end()) return;
      in.TouchUp(it->id, ToPixels(e.position), e.kind == Event::TouchCancel);
      fingers_.erase(it);
      return;
    }
    case Event::MouseDown:
    case Event::MouseUp: {
      const glm::vec2 p = ToPixels(e.position);
      in.SetMousePosition(p);
      const MouseButton button = e.id == 0 ? MouseButton::Left : e.id == 2 ? MouseButton::Right : MouseButton::Middle;
      const bool down = e.kind == Event::MouseDown;
      if (down) {
        in.PressMouseButton(button);
      } else {
        in.ReleaseMouseButton(button);
      }
      if (button != MouseButton::Left) return;
      if (down && mouseFinger_ < 0) {
        mouseFinger_ = in.FreeFingerId(0);
        in.TouchDown(mouseFinger_, p);
      } else if (!down && mouseFinger_ >= 0) {
        in.TouchUp(mouseFinger_, p);
        mouseFinger_ = -1;
      }
      return;
    }
    case Event::MouseMove: {
      const glm::vec2 p = ToPixels(e.position);
      in.SetMousePosition(p);
      if (mouseFinger_ >= 0) in.TouchMove(mouseFinger_, p);
      return;
    }
    case Event::Wheel:
      in.AddScroll(e.position);
      return;
    case Event::KeyDown:
      in.PressKey(e.key);
      return;
    case Event::KeyUp:
      in.ReleaseKey(e.key);
      return;
    case Event::Text:
      in.AddText(e.text);
      return;
    case Event::Shown:
      if (!background_) return;
      background_ = false;
      resumed_ = true;
      Log::Info("web: the page is shown again: the game goes on");
      app_->NotifyPause(false);
      app_->NotifyFocus(true);
      return;
  }
}

void WebPlatform::EnterBackground() {
  if (background_ || !app_) return;
  background_ = true;
  Log::Info("web: the page is hidden: the game pauses");
  CancelPointers();
  app_->NotifyFocus(false);
  // The game flushes its preferences as it pauses; then they go to the browser's storage.
  app_->NotifyPause(true);
  SyncStorage();
}

void WebPlatform::PumpEvents(Application& app) {
  if (!input_) return;
  UpdateViewport();
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) Apply(e);
  // The page's text field, in the order typed: Backspace or Enter, or the text typed up to the next
  // of them (a frame holds one press of a key, so the rest waits for the next frames).
  if (const int key = ingot_take_key()) {
    input_->PressKey(static_cast<KeyCode>(key));
    input_->ReleaseKey(static_cast<KeyCode>(key));
  } else if (char* text = ingot_take_text()) {
    input_->AddText(text);
    std::free(text);
  }
  // Browsers send no low-memory notice; the heap close to the most the page may have counts as one.
  const double now = emscripten_get_now();
  if (now - lastMemoryPoll_ >= 2000.0) {
    lastMemoryPoll_ = now;
    const double share =
        static_cast<double>(emscripten_get_heap_size()) / static_cast<double>(emscripten_get_heap_max());
    const bool shortNow = share > (memoryShort_ ? 0.8 : 0.9);
    if (shortNow && !memoryShort_) {
      app.NotifyLowMemory();
      SyncStorage();
    }
    memoryShort_ = shortNow;
  }
}

void WebPlatform::ApplySettings(Application& app) {
  const bool wants = UiSystem::Of(app.GetScene()).WantsTextInput();
  if (wants != textFocused_) {
    ingot_focus_text(wants ? 1 : 0);
    textFocused_ = wants;
  }
  const int lock = app.ScreenNeverSleeps() ? 1 : 0;
  if (lock != appliedWakeLock_) {
    ingot_wake_lock(lock);
    appliedWakeLock_ = lock;
  }
}

float WebPlatform::WaitForNextFrame(Application& app) {
  ApplySettings(app);
  const double now = emscripten_get_now();
  const double nominal = 1.0 / 60.0;
  double delta = lastFrame_ > 0 ? (now - lastFrame_) / 1000.0 : nominal;
  if (resumed_) {
    delta = nominal;
    resumed_ = false;
  }
  lastFrame_ = now;
  return static_cast<float>(std::clamp(delta, 0.0, 0.25));
}

bool WebPlatform::OpenUrl(const std::string& url) { return ingot_open_url(url.c_str()) != 0; }

bool WebPlatform::SetClipboardText(const std::string& text) { return ingot_share_text(text.c_str()) != 0; }

bool WebPlatform::Rumble(float, int milliseconds) { return ingot_vibrate(milliseconds) != 0; }

void WebPlatform::SyncStorage() { ingot_sync_storage(); }

namespace {

struct WebRun {
  std::function<bool()> frame;
  std::function<void()> end;
  bool drewFirst = false;
  bool over = false;
  // Frames run and the milliseconds spent in them since the page last asked (its benchmark).
  double frames = 0;
  double milliseconds = 0;
};
WebRun* running = nullptr;

void RunOneFrame(void* arg) {
  auto* run = static_cast<WebRun*>(arg);
  // Hidden: nothing moves until the page is shown again (the browser may still call now and then).
  if (current && current->InBackground() && !current->ShowPending()) return;
  const double start = emscripten_get_now();
  const bool goesOn = run->frame();
  run->milliseconds += emscripten_get_now() - start;
  run->frames += 1;
  if (!run->drewFirst) {
    run->drewFirst = true;
    ingot_first_frame();
  }
  if (goesOn) return;
  run->over = true;
  emscripten_cancel_main_loop();
  WebPlatform::SyncStorage();
  ingot_game_ended();
}

}  // namespace

void WebPlatform::Run(std::function<bool()> frame, std::function<void()> end) {
  // The run lives as long as the page.
  auto* run = new WebRun{std::move(frame), std::move(end)};
  running = run;
  emscripten_set_main_loop_arg(RunOneFrame, run, 0, EM_FALSE);
}

void WebPlatform::LeavePage(bool mayComeBack) {
  EnterBackground();
  // Gone for good: the run ends as quitting does (its notice is a flush point too).
  if (mayComeBack || !running || running->over || !running->end) return;
  running->over = true;
  running->end();
  SyncStorage();
}

}  // namespace engine

// Frames run since the last call and the milliseconds spent running them, into out[0] and out[1].
extern "C" EMSCRIPTEN_KEEPALIVE void ingot_take_frame_stats(double* out) {
  using engine::running;
  out[0] = running ? running->frames : 0;
  out[1] = running ? running->milliseconds : 0;
  if (running) running->frames = running->milliseconds = 0;
}

namespace engine {

void WebPlatform::ReportFailure(const std::string& why) {
  Log::Error(why);
  ingot_report_failure(why.c_str());
}

}  // namespace engine
