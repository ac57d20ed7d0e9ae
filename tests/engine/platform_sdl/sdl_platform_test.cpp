/*
 * Runs whole applications on the offscreen SDL platform and checks what crosses between SDL and
 * the engine. Events pushed into SDL's queue must come out of the frame loop as component notices,
 * key presses or the end of the run. In the other direction, application settings must reach SDL,
 * the debug overlay must reach the pixels, and a failed screenshot must reach the exit code. Each
 * platform is handed to an Application, which owns it from then on.
 */
#include "engine/platform_sdl/sdl_platform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/app/application.h"
#include "engine/gl/graphics_device.h"
#include "engine/gl/imgui_pass.h"
#include "engine/render/debug_gui.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Returns null when creation fails, since EXPECT only records the failure; callers assert on the
// result before using it.
std::unique_ptr<SdlPlatform> Offscreen(int w = 64, int h = 96) {
  PlatformOptions o;
  o.mode = PlatformMode::Offscreen;
  o.width = w;
  o.height = h;
  std::string why;
  auto p = SdlPlatform::Create(o, &why);
  EXPECT_TRUE(p) << why;
  return p;
}

// SDL copies the event into its queue, so a local is enough. It is seen only when a later frame
// drains the queue.
void Push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

// Records notices and the back key in one list, so that their order relative to each other can be
// compared.
class Watcher : public Component {
 public:
  std::vector<std::string> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void Update() override {
    if (Application::Current()->GetInput().GetKeyDown(KeyCode::Escape)) seen.push_back("back");
  }
};

TEST(SdlPlatformTest, PlatformEventsBecomeNoticesAndInputInTheFrameLoop) {
  auto p = Offscreen();
  ASSERT_TRUE(p);
  Application app(std::move(p));
  EXPECT_STREQ(app.GetPlatform().ModeName(), "offscreen");
  auto* w = app.GetScene().CreateGameObject("w")->AddComponent<Watcher>();
  int lowMemory = 0;
  app.OnLowMemory += Delegate<void()>::Lambda(&lowMemory, 0, [&] { ++lowMemory; });
  app.RunFrame();
  // Drops whatever the first frame reported, leaving only the effects of the pushed events.
  w->seen.clear();

  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  app.RunFrame();
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  app.RunFrame();
  Push(SDL_APP_WILLENTERBACKGROUND);
  Push(SDL_APP_DIDENTERBACKGROUND);
  app.RunFrame();
  EXPECT_TRUE(app.IsPaused());
  Push(SDL_APP_DIDENTERFOREGROUND);
  Push(SDL_APP_LOWMEMORY);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_AC_BACK;
  SDL_PushEvent(&key);
  app.RunFrame();
  // Losing focus gives blur then pause, and regaining it gives focus then resume. The two
  // background events together add a single pause. In the last frame resume comes before the key,
  // because notices go out ahead of Update.
  EXPECT_EQ(w->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume", "pause", "resume", "back"}));
  EXPECT_EQ(lowMemory, 1);

  Push(SDL_QUIT);
  EXPECT_EQ(app.Run(100), 0);
  // Five frames have run by now, so a count below 10 shows that Run stopped well short of its 100.
  EXPECT_LT(app.GetScene().GetTime().FrameCount(), 10) << "the quit event ends the run";
}

TEST(SdlPlatformTest, AppliesScreenSleepAndOrientationAndRendersTheOverlayOnlyWhenAsked) {
  auto p = Offscreen(200, 200);
  ASSERT_TRUE(p);
  // The move below empties the smart pointer; this raw one stays valid as long as the application
  // lives.
  SdlPlatform* sdl = p.get();
  Application app(std::move(p));
  app.SetScreenNeverSleeps(true);
  app.SetOrientation(ScreenOrientation::Portrait);
  // The settings are checked only after a frame has run, which gives the platform its chance to
  // apply them.
  app.RunFrame();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_ORIENTATIONS), "Portrait PortraitUpsideDown");
  app.SetScreenNeverSleeps(false);
  app.SetOrientation(ScreenOrientation::LandscapeLeft);
  app.RunFrame();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_ORIENTATIONS), "LandscapeLeft LandscapeRight");

  EXPECT_EQ(sdl->Overlay().LastDrawCalls(), 0) << "no subscriber, no overlay";
  const Color before = sdl->Capture().At(40, 40);
  // Kept in a variable because the same delegate is added and removed twice.
  auto gui = Delegate<void()>::Lambda(sdl, 7, [] {
    // The window spans (10, 10) to (160, 110), so the sampled pixel (40, 40) lies inside it.
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(150, 100));
    ImGui::Begin("Debug");
    ImGui::Text("frame");
    ImGui::End();
  });
  DebugGui::OnGui += gui;
  app.RunFrame();
  DebugGui::OnGui -= gui;
  // The frame is presented; draw the same again to read it back before the next present.
  EXPECT_GT(sdl->Overlay().LastDrawCalls(), 0);
  DebugGui::OnGui += gui;
  app.Loop().OnRender.Raise();
  const Color with = sdl->Capture().At(40, 40);
  DebugGui::OnGui -= gui;
  EXPECT_NE(with, before) << "the debug window covers that pixel";
}

TEST(SdlPlatformTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  test::TempDir dir;
  PlatformOptions o;
  o.mode = PlatformMode::Offscreen;
  o.width = o.height = 32;
  o.screenshotPath = (dir.Path() / "no/such/folder/shot.png").string();
  // Frame 2 falls within the run of 3, so the screenshot is attempted and it is the missing folder
  // that makes the run return 1.
  o.screenshotFrame = 2;
  std::string why;
  auto p = SdlPlatform::Create(o, &why);
  ASSERT_TRUE(p) << why;
  Application app(std::move(p));
  EXPECT_EQ(app.Run(3), 1);

  o.screenshotPath = (dir.Path() / "shot.png").string();
  o.screenshotFrame = 5;
  // The first application is still in scope, so two offscreen platforms exist side by side here.
  Application early(SdlPlatform::Create(o, &why));
  EXPECT_EQ(early.Run(3), 1) << "the run ended before the screenshot's frame";
  EXPECT_FALSE(std::filesystem::exists(o.screenshotPath));
}

}  // namespace
}  // namespace engine
