// Splash pictures: which one fits a screen, how it covers it, the start-up drawing it off-screen, and
// the texture loads behind it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "game/app/scheduler.h"
#include "game/platform/kx_splash_manager.h"
#include "game/platform/kx_splash_screen.h"
#include "game/platform/kx_splash_settings.h"
#include "game/platform/texture_manager.h"
#include "game/startup/game_session.h"
#include "game/util/path_utils.h"
#include "tests/game/support/game_test_env.h"
#include "tests/support/offscreen_shot.h"

namespace game {
namespace {

// Names come from the width alone, so {750, 1334} becomes "s750". The tests compare width and
// height and never these names.
std::vector<SplashInfo> Sizes(std::initializer_list<std::pair<int, int>> sizes) {
  std::vector<SplashInfo> out;
  for (auto [w, h] : sizes) out.push_back({"s" + std::to_string(w), w, h});
  return out;
}

// The table pins the order of the criteria: shape first, whichever way round the screen is held,
// then size. For 1440x2560 a 9:16 picture wins although it is smaller than the screen, and a list
// without the right shape still yields a picture. Only an empty list yields none.
TEST(KxSplashManagerTest, TheBestFitIsOfTheScreensShapeAndNearestInSize) {
  test::GameTestEnv env;
  struct Case {
    glm::vec2 screen;
    std::vector<SplashInfo> infos;
    std::pair<int, int> expected;
  };
  // auto makes a copy here, so the cases keep their own list whatever happens to the settings
  // afterwards.
  const auto shipped = KxSplashSettings::Instance()->splashInfos;
  ASSERT_FALSE(shipped.empty());
  const Case cases[] = {
      {{1080, 1920}, Sizes({{750, 1334}, {1080, 1920}, {1242, 2208}}), {1080, 1920}},
      {{1920, 1080}, Sizes({{750, 1334}, {1242, 2208}, {1080, 1920}}), {1080, 1920}},  // either way round
      {{1080, 1920}, Sizes({{768, 1024}}), {768, 1024}},                               // no shape fits: nearest
      {{540, 960}, shipped, {540, 960}},                                               // the desktop window
      {{1440, 2560}, shipped, {1080, 1920}},
      {{1080, 2400}, shipped, {1080, 2400}},
      {{1170, 2532}, shipped, {828, 1792}},  // no exact shape: the nearest one (2.1643 to 2.1641)
      {{1536, 2048}, shipped, {1536, 2048}},
      {{750, 1334}, shipped, {750, 1334}},
  };
  for (const Case& c : cases) {
    // The case is const, so the call gets a modifiable copy of its own and the table stays as
    // written.
    auto infos = c.infos;
    const auto best = KxSplashManager::BestFit(infos, c.screen);
    ASSERT_TRUE(best);
    EXPECT_EQ(std::make_pair(best->width, best->height), c.expected) << c.screen.x << "x" << c.screen.y;
  }
  std::vector<SplashInfo> none;
  EXPECT_FALSE(KxSplashManager::BestFit(none, {1080, 1920}));
  EXPECT_EQ(KxSplashManager::FileName({"x", 1080, 1920}), "loader_1080x1920");
}

TEST(KxSplashManagerTest, ThePictureCoversTheScreen) {
  // The scale is picture pixels per screen pixel, the smaller of the two side ratios. Here these
  // are 1080/1080 = 1 and 1920/2340 = 0.8205, so the picture is drawn about 1316 wide and exactly
  // 2340 high, and the sides are cut. The larger ratio would leave part of the screen bare.
  const float s = KxSplashManager::CoverScale({1080, 1920}, {1080, 2340});
  EXPECT_NEAR(1080 / s, 1316, 1);
  EXPECT_NEAR(1920 / s, 2340, 0.01);
  EXPECT_FLOAT_EQ(KxSplashManager::CoverScale({1080, 2400}, {1080, 1920}), 1.0f) << "taller: cut at top and bottom";
  EXPECT_FLOAT_EQ(KxSplashManager::CoverScale({1080, 1920}, {540, 960}), 2.0f);
}

// An empty list is an ordinary answer for both callers: no splash data from one, a null screen
// from the other. The message is counted before Show runs, so nothing Show logs is part of the
// count.
TEST(KxSplashManagerTest, WithoutAnySplashThereIsNoneAndItSaysSo) {
  test::GameTestEnv env;
  KxSplashSettings::Instance()->splashInfos.clear();
  engine::ScopedLogCapture log;
  EXPECT_FALSE(KxSplashManager::GetSplashData());
  EXPECT_EQ(log.Count("KxSplashSettings lists no splash picture"), 1);
  engine::Scene scene;
  EXPECT_EQ(KxSplashScreen::Show(scene), nullptr);
}

TEST(TextureManagerTest, LoadsGiveTexturesOfTheirOwnFilledNowOrLater) {
  test::GameTestEnv env;
  engine::Scene scene;
  scene.SetAsActive();
  // No game loop runs in this test. The asynchronous loads finish only as the frames of this
  // scheduler are stepped by hand below.
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  const std::string loader = PathUtils::GetStreamingAssetsPng("Textures/Loader/loader_540x960");
  auto now = TextureManager::LoadTexture(loader, false);
  EXPECT_EQ(now->Width(), 540);
  EXPECT_EQ(now->Height(), 960);
  EXPECT_EQ(now->Wrap(), engine::WrapMode::Clamp);
  auto again = TextureManager::LoadTexture(loader, false);
  EXPECT_NE(again, now) << "never a texture shared with another load";

  auto later = TextureManager::LoadTextureAsync(loader, false, 8, 8);
  EXPECT_EQ(later->Width(), 8) << "the placeholder comes at once";
  // The wait ends as soon as no load is pending. After 500 rounds, at least a second of sleeping,
  // it gives up, so a stuck load fails the width check instead of hanging the test.
  for (int i = 0; i < 500 && TextureManager::LoadingCount() > 0; ++i) {
    scheduler->FrameStep(0.016f, 0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(later->Width(), 540) << "filled on the main thread";

  engine::ScopedLogCapture log;
  // A failed load still returns a usable texture, 4 pixels wide, so callers get no null for a
  // missing file.
  auto missing = TextureManager::LoadTexture(PathUtils::GetStreamingAssetsPng("Textures/none"), false);
  EXPECT_EQ(missing->Width(), 4);
  EXPECT_EQ(log.Count("not loaded"), 1) << "an unreadable picture is reported";
  auto dropped = TextureManager::LoadTextureAsync(loader, false, 8, 8);
  // No frame is stepped between the request and the unload, so the load is dropped while still
  // pending.
  TextureManager::UnloadTexture(dropped);
  EXPECT_EQ(TextureManager::LoadingCount(), 0u);
  // These frames give a late result the time to arrive. A width of 8 would mean the placeholder
  // was kept, 540 that the dropped texture was filled after all.
  for (int i = 0; i < 20; ++i) {
    scheduler->FrameStep(0.016f, 0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(dropped->Width(), 1) << "unloaded: its picture is released and never filled";
}

// The start scene draws the splash over everything, off-screen, at the window's size.
TEST(SplashScreenTest, TheStartUpShowsTheSplashThatFitsTheWindow) {
  test::GameTestEnv env;
  const auto file = env.dir.Path() / "start.png";
  std::string why;
  auto platform = engine::test::OffscreenShot(file, 3, &why);
  ASSERT_TRUE(platform) << "no off-screen GL ES 3 context: " << why;
  GameSessionOptions options = env.RunOptions();
  // Run has to return by itself, and the picture must be on disk by then, because it is decoded
  // right afterwards.
  options.maxFrames = 3;
  auto session = env.Start(std::move(platform), std::move(options));
  ASSERT_EQ(session->Failure(), "");
  ASSERT_EQ(session->Run(), 0) << "the screenshot was not written";
  const auto shot = engine::Image::DecodePng(*engine::ReadFileText(file));
  // Setting this variable to a path keeps a copy of the shot to look at; the checks do not depend
  // on it. Without overwrite_existing a second run would throw on the file left by the first.
  if (const char* out = std::getenv("INGOT_SPLASH_SHOT_OUT"))
    std::filesystem::copy_file(file, out, std::filesystem::copy_options::overwrite_existing);
  const auto art = engine::Image::DecodePng(
      *engine::ReadFileText(env.content.StreamingAssetsPath() / "Textures/Loader/loader_540x960.png"));
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  ASSERT_EQ(art.width, 540);
  // The whole picture, pixel for pixel (within the filtering of the draw).
  int differ = 0;
  // Every seventh pixel both ways gives 138 rows of 78 samples, 10764 in all. The limit of 40
  // therefore lets fewer than 0.4 percent of them differ.
  for (int y = 0; y < shot.height; y += 7)
    for (int x = 0; x < shot.width; x += 7) {
      const engine::Color a = shot.At(x, y), b = art.At(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.06f) ++differ;
    }
  EXPECT_LT(differ, 40) << "the splash covers the window";
  EXPECT_NE(session->App().GetScene().Find(KxSplashScreen::ObjectName), nullptr) << "three frames in, it is still up";
}

}  // namespace
}  // namespace game
