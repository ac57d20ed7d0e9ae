/*
 * Runs the application on SDL2 with an OpenGL ES context, in a window or off-screen. Open sets up
 * SDL, the window, the context and the renderers in that order, and the destructor takes them down
 * in reverse. Attach then connects the input mapper and hooks Render to the frame loop. Events
 * change the minimised_, background_ and focused_ flags, which together decide the pause; the
 * first two also hold WaitForNextFrame in its loop. Present takes the screenshot, if one is due,
 * before it swaps the buffers.
 */
#include "engine/platform_sdl/sdl_platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/gl/canvas_renderer.h"
#include "engine/gl/gl_draw.h"
#include "engine/gl/graphics_device.h"
#include "engine/gl/imgui_pass.h"
#include "engine/input/screen.h"
#include "engine/platform_sdl/sdl_input.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui_system.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

namespace {

SDL_Window* Window(void* w) { return static_cast<SDL_Window*>(w); }

// Mesa unloads its driver at exit, before the leak check runs; what the driver keeps for the
// process then shows up as leaks of an unknown module. Keeping every loaded library resident
// leaves those allocations reachable, so only our own leaks are reported.
void KeepDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        // RTLD_NOLOAD loads nothing new; it only lets RTLD_NODELETE mark a library that is already
        // in memory. The main program has an empty name and is skipped. This has to run after the
        // context exists, when the driver has been loaded.
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

bool HasDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as unset. Naming a video driver is enough by itself,
  // since that driver may need neither X nor Wayland.
  return (x && *x) || (wayland && *wayland) || (driver && *driver);
#else
  return true;
#endif
}

// Both ways up of a shape are allowed together, so asking for Portrait also permits
// PortraitUpsideDown. AutoRotation leaves the switch and gets all four.
const char* OrientationHint(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Portrait:
    case ScreenOrientation::PortraitUpsideDown:
      return "Portrait PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
    case ScreenOrientation::LandscapeRight:
      return "LandscapeLeft LandscapeRight";
    case ScreenOrientation::AutoRotation:
      break;
  }
  return "Portrait PortraitUpsideDown LandscapeLeft LandscapeRight";
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const PlatformOptions& options, std::string* error) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  // When Open fails it has left window_ and context_ null, so the destructor run by this return
  // doesn't destroy them a second time.
  if (!p->Open(options, error)) return nullptr;
  return p;
}

bool SdlPlatform::Open(const PlatformOptions& o, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  offscreen_ = o.mode == PlatformMode::Offscreen;
  fixedDelta_ = o.frameDelta;
  screenshotPath_ = o.screenshotPath;
  // Frame 0 means that no screenshot is wanted, so with a path given a requested frame of 0 or
  // less becomes 1.
  screenshotFrame_ = o.screenshotPath.empty() ? 0 : std::max(1LL, o.screenshotFrame);
  if (!offscreen_ && !HasDisplay()) return fail("no display: DISPLAY and WAYLAND_DISPLAY are not set");

  if (offscreen_) {
    // The override priority wins over SDL_VIDEODRIVER in the environment. The window branch resets
    // the hint, so an override left by an earlier off-screen attempt doesn't carry over and the
    // environment counts again.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  SDL_SetHint(SDL_HINT_ORIENTATIONS, OrientationHint(ScreenOrientation::Portrait));
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // The message is copied before SDL_Quit, which may clear it; the failures below do the same.
    std::string why = SDL_GetError();
    SDL_Quit();
    return fail("SDL video: " + why);
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // The environment can pick the off-screen driver even when a window was asked for. From here on
  // it is treated as off-screen, with fixed frame times and no vertical sync.
  if (!offscreen_ && driver && std::string_view(driver) == "offscreen") {
    Log::Info("the video driver is \"offscreen\": nothing will be shown");
    offscreen_ = true;
  }

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  int w = o.width, h = o.height;
  SDL_Rect usable;
  // Only the height is checked. With 1000 usable rows a 540 x 960 window exceeds 900, so the scale
  // is 900 / 960 = 0.9375 and the window becomes 506 x 900.
  if (!offscreen_ && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
    // A portrait window taller than the desktop: shrink it, keeping its shape.
    const double scale = usable.h * 0.9 / h;
    w = std::max(16, static_cast<int>(w * scale));
    h = std::max(16, static_cast<int>(h * scale));
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable && !offscreen_) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    std::string why = SDL_GetError();
    SDL_Quit();
    return fail("SDL window: " + why);
  }
  context_ = SDL_GL_CreateContext(Window(window_));
  if (!context_ || SDL_GL_MakeCurrent(Window(window_), context_) != 0) {
    std::string why = SDL_GetError();
    // A context can exist here when only making it current failed. Both members are nulled after
    // their release because the destructor still looks at them.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    SDL_DestroyWindow(Window(window_));
    window_ = nullptr;
    SDL_Quit();
    return fail("OpenGL ES 3.0 context: " + why);
  }
  KeepDriversLoaded();
  // The renderers are made only now that a context is current. UpdateViewport finds no mapper_ or
  // input_ yet, so at this point it sets just the drawable size and Screen.
  device_ = std::make_unique<GraphicsDevice>();
  overlay_ = std::make_unique<ImGuiPass>();
  UpdateViewport();
  Log::Info(std::string(offscreen_ ? "off-screen " : "window ") + std::to_string(drawable_.x) + "x" +
            std::to_string(drawable_.y) + ", " + device_->Description());
  return true;
}

SdlPlatform::~SdlPlatform() {
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  // The overlay and the device are destroyed while their context is still current and alive, so
  // that they can release their GL objects; only then do the context and the window go.
  if (window_ && context_) SDL_GL_MakeCurrent(Window(window_), context_);
  overlay_.reset();
  device_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(Window(window_));
  SDL_Quit();
}

void SdlPlatform::UpdateViewport() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(Window(window_), &ww, &wh);
  SDL_GL_GetDrawableSize(Window(window_), &dw, &dh);
  // Never below 1 x 1, even if SDL reports an empty drawable. The mapper gets the window size as
  // well, because on high-density screens points and pixels differ.
  drawable_ = glm::ivec2(std::max(dw, 1), std::max(dh, 1));
  Screen::SetSize(drawable_);
  if (mapper_) mapper_->SetViewport({ww, wh}, drawable_);
  if (input_) {
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(Window(window_));
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
    input_->SetScreenDpi(ddpi);  // 0: unknown, the input falls back
  }
}

void SdlPlatform::Attach(Application& app) {
  input_ = &app.GetInput();
  mapper_ = std::make_unique<SdlInputMapper>(app.GetInput());
  // Repeats the call made in Open, this time with a mapper and an input to receive the size and
  // the DPI.
  UpdateViewport();
  // The lambda keeps the addresses of this platform and of the application, so both must be alive
  // whenever OnRender fires.
  app.Loop().OnRender += Delegate<void()>::Lambda(this, 1, [this, &app] { Render(app); });
}

void SdlPlatform::Render(Application& app) {
  // The counter runs on across frames, so a frame's count is a difference: 1200 before and 1350
  // after make 150. Scene, canvas and overlay are drawn in that order, each over the one before.
  const std::uint64_t before = gl::DrawCalls();
  device_->Execute(SceneRenderer::Of(app.GetScene()).BuildFrame(drawable_));
  CanvasRenderer::Of(app.GetScene()).Render(drawable_);
  if (input_) overlay_->Run(*input_, drawable_, app.GetScene().GetTime().UnscaledDeltaTime());
  lastFrameDrawCalls_ = static_cast<int>(gl::DrawCalls() - before);
}

// One cleared flag is not enough to resume: a window restored without focus stays paused.
void SdlPlatform::UpdatePause(Application& app) { app.NotifyPause(minimised_ || background_ || !focused_); }

void SdlPlatform::HandleEvent(Application& app, const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      app.Quit();
      return;
    case SDL_APP_LOWMEMORY:
      app.NotifyLowMemory();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      UpdatePause(app);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      UpdatePause(app);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          // The release of a held button or finger may never reach a hidden window, so the
          // pointers are ended here. Losing focus does the same.
          if (mapper_) mapper_->CancelPointers();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          app.NotifyFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          if (mapper_) mapper_->CancelPointers();
          app.NotifyFocus(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        // Another display can have a different DPI or pixel density even if the window keeps its
        // size.
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          UpdateViewport();
          break;
        default:
          break;
      }
      // Runs after the inner switch has updated the flags, so on a focus change the application
      // hears NotifyFocus first and the pause state second.
      UpdatePause(app);
      return;
    default:
      // Until Attach has made the mapper, input events are dropped.
      if (mapper_) mapper_->Handle(e);
      return;
  }
}

void SdlPlatform::PumpEvents(Application& app) {
  if (Application::TerminationRequested()) app.Quit();
  // The desktop sends no low-memory notice of its own; its memory figures are read now and then.
  const double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
  // lastMemoryPoll_ starts far in the past, so the first call polls at once and later ones at
  // least two seconds apart.
  if (now - lastMemoryPoll_ >= 2.0) {
    lastMemoryPoll_ = now;
    if (memory_.Poll()) app.NotifyLowMemory();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(app, &e);
}

void SdlPlatform::ApplySettings(Application& app) {
  // A VSyncCount of 2 or more still gives an interval of 1. appliedSwapInterval_ starts at -2,
  // which differs from both 0 and 1, so the first call sets either.
  const int swap = offscreen_ ? 0 : std::min(app.VSyncCount(), 1);
  if (swap != appliedSwapInterval_) {
    SDL_GL_SetSwapInterval(swap);
    appliedSwapInterval_ = swap;
  }
  const int sleep = app.ScreenNeverSleeps() ? 0 : 1;
  if (sleep != appliedSleep_) {
    if (sleep) {
      SDL_EnableScreenSaver();
    } else {
      SDL_DisableScreenSaver();
    }
    appliedSleep_ = sleep;
  }
  // Phones show their keyboard only while a UI text field is being edited; desktops always take text.
  if (SDL_HasScreenKeyboardSupport()) {
    const bool wants = UiSystem::Of(app.GetScene()).WantsTextInput();
    // Compared with SDL's own state instead of a remembered one, so start and stop are called only
    // when that state has to change.
    if (wants != (SDL_IsTextInputActive() == SDL_TRUE)) {
      if (wants) {
        SDL_StartTextInput();
      } else {
        SDL_StopTextInput();
      }
    }
  }
  const int orientation = static_cast<int>(app.Orientation());
  if (orientation != appliedOrientation_) {
    // Only phones act on it; the window keeps whatever shape it was given.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, OrientationHint(app.Orientation()));
    appliedOrientation_ = orientation;
  }
}

float SdlPlatform::WaitForNextFrame(Application& app) {
  ApplySettings(app);
  // No waiting off-screen: each frame advances by the same step however long it took. At 1/60 s,
  // 300 frames are 5 seconds of game time.
  if (offscreen_) return fixedDelta_;
  // Nothing is visible: hold the game still, but keep listening so the return is noticed.
  bool froze = false;
  while ((minimised_ || background_) && !app.IsQuitRequested()) {
    froze = true;
    SDL_Event e;
    // HandleEvent clears the flags that keep this loop going. The 100 ms limit lets the
    // termination request below be noticed even when no event arrives; PumpEvents, which also
    // checks it, isn't reached from here.
    if (SDL_WaitEventTimeout(&e, 100)) HandleEvent(app, &e);
    if (Application::TerminationRequested()) app.Quit();
  }
  // Done before Wait, so that the time spent frozen is not taken for one long frame.
  if (froze) pacer_.Restart();
  return pacer_.Wait(app.TargetFrameRate(), app.VSyncCount() > 0);
}

bool SdlPlatform::OpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Warning("cannot open " + url + ": " + SDL_GetError());
  return false;
}

bool SdlPlatform::SetClipboardText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  Log::Warning(std::string("cannot set the clipboard: ") + SDL_GetError());
  return false;
}

bool SdlPlatform::OpenRumbleDevice() {
  // The search is made once and its outcome kept, so a device plugged in after the first vibration
  // isn't found.
  if (rumbleTried_) return haptic_ || controller_;
  rumbleTried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return false;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    // The first device that can rumble and initialises is kept open for the destructor to close;
    // one that opens but fails either test is closed right away.
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      Log::Info(std::string("vibration through ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
  // Controllers are tried only when no haptic device was found, so at most one of haptic_ and
  // controller_ is set.
  for (int i = 0; i < SDL_NumJoysticks() && !haptic_ && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* gc = SDL_GameControllerOpen(i);
    if (gc && SDL_GameControllerHasRumble(gc) == SDL_TRUE) {
      controller_ = gc;
      Log::Info(std::string("vibration through ") +
                (SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "a controller"));
    } else if (gc) {
      SDL_GameControllerClose(gc);
    }
  }
  return haptic_ || controller_;
}

bool SdlPlatform::Rumble(float strength, int milliseconds) {
  if (!OpenRumbleDevice()) return false;
  if (haptic_)
    return SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), strength, static_cast<Uint32>(milliseconds)) == 0;
  // The strength must lie within 0 to 1 to fit 16 bits: 0.5 gives 32767. Both motors get the same
  // level.
  const auto level = static_cast<Uint16>(strength * 0xFFFF);
  return SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level,
                                  static_cast<Uint32>(milliseconds)) == 0;
}

Image SdlPlatform::Capture() const {
  Image img;
  Capture(img);
  return img;
}

void SdlPlatform::Capture(Image& into) const {
  device_->ReadPixels(drawable_, into);
  // Every fourth byte is alpha (bytes 3, 7, 11 and so on). Blending leaves arbitrary values there,
  // which would make parts of the saved picture transparent.
  for (std::size_t i = 3; i < into.pixels.size(); i += 4) into.pixels[i] = 255;
}

void SdlPlatform::Present(Application& app) {
  // Read before the swap, after which the back buffer's content is undefined. The frame number
  // must match exactly: if the run ends before that frame, screenshotWritten_ stays false and
  // ExitCode returns 1.
  if (screenshotFrame_ > 0 && app.GetScene().GetTime().FrameCount() == screenshotFrame_) {
    std::string why;
    if (Capture().WritePng(screenshotPath_, &why)) {
      Log::Info("screenshot written to " + screenshotPath_);
      screenshotWritten_ = true;
    } else {
      Log::Error("screenshot failed: " + why);
    }
  }
  // Off-screen the swap of a pbuffer does nothing: nothing would make the driver carry out a frame's
  // commands, nor keep the game from queueing frames ahead of it. Mesa's software renderer then
  // keeps every frame's buffers until the next read-back (gigabytes within a match), or, flushed,
  // dozens of frames binned ahead of its threads. A window's swap does both already.
  if (offscreen_) device_->EndFrame();
  SDL_GL_SwapWindow(Window(window_));
}

}  // namespace engine
