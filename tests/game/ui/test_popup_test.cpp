// The sample popup from the game's own content, opened over the running start-up and closed with
// a tap on its button.
#include "game/ui/test_popup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/application.h"
#include "engine/assets/asset_database.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "engine/ui/button.h"
#include "game/platform/kx_splash_settings.h"
#include "game/startup/game_session.h"
#include "game/ui/gui_manager.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace game {
namespace {

TEST(TestPopupTest, OpensOverTheGameAndClosesWithItsButton) {
  test::GameTestEnv env;
  auto session = env.Start(std::make_unique<test::ScriptedPlatform>());
  ASSERT_EQ(session->Failure(), "");
  engine::Application& app = session->App();
  for (int i = 0; i < 3; ++i) session->StepFrame();
  PopupController* popups = GuiManager::Instance()->Popups();
  ASSERT_NE(popups, nullptr);

  // The callback fills this local by reference, and the assert comes before another frame is
  // stepped, so Show has to run it before returning. The cast gives null for another popup type,
  // so that one assert catches both a callback that never ran and a wrong class.
  TestPopup* popup = nullptr;
  popups->Show(GuiPopupType::Test, false, [&](GuiBasePopup* p) { popup = dynamic_cast<TestPopup*>(p); });
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(GameManager::Instance()->IsTouchLocked());
  // Forty frames is an upper limit for the opening, not its exact length: touch is locked as soon
  // as Show returns and has to be free again by the time the state is Showed.
  for (int i = 0; i < 40; ++i) session->StepFrame();
  EXPECT_EQ(popup->ItemState(), ShowingState::Showed);
  EXPECT_FALSE(GameManager::Instance()->IsTouchLocked());
  EXPECT_EQ(popup->CurrentSotringLayerName(), "Popups");

  // Taken while the popup is still alive, because the raw popup pointer must not be used once the
  // closing frames have run. The Ref turns false when its object is destroyed, which is what the
  // check after them reads.
  engine::Ref<engine::GameObject> object(popup->GetGameObject());
  test::TapAt(app, test::CentreOf(*popup->closeButton));
  EXPECT_EQ(popup->ItemState(), ShowingState::Hiding);
  for (int i = 0; i < 40; ++i) session->StepFrame();
  EXPECT_FALSE(object) << "closed and destroyed";
  EXPECT_FALSE(popups->IsAnyPopupActive());
  EXPECT_FALSE(GameManager::Instance()->IsTouchLocked());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Drawn off-screen over the start-up scene: the dimmed backdrop and the cream panel where the
// layout puts them. INGOT_POPUP_PICTURE=FILE keeps the picture.
TEST(TestPopupTest, DrawsItsPanelOverADimmedScreen) {
  test::GameTestEnv env;
  engine::test::TempDir dir;
  engine::PlatformOptions o;
  o.mode = engine::PlatformMode::Offscreen;
  o.screenshotPath = (dir.Path() / "popup.png").string();
  // Keep this no higher than maxFrames below, or the run ends before its picture is taken.
  o.screenshotFrame = 40;
  std::string why;
  auto platform = engine::SdlPlatform::Create(o, &why);
  // A machine that cannot create the context skips the test instead of failing it.
  if (!platform) GTEST_SKIP() << "no off-screen GL ES 3 context: " << why;
  GameSessionOptions options = env.RunOptions();
  options.maxFrames = 40;
  // No splash over the start-up in this picture.
  options.beforeStart = [](GameSession&) { KxSplashSettings::Instance()->splashInfos.clear(); };
  auto session = env.Start(std::move(platform), std::move(options));
  ASSERT_EQ(session->Failure(), "");
  session->StepFrame();
  GuiManager::Instance()->Popups()->Show(GuiPopupType::Test, false);
  ASSERT_EQ(session->Run(), 0) << "the picture was not written";
  const auto bytes = engine::ReadFileText(o.screenshotPath);
  ASSERT_TRUE(bytes);
  const engine::Image img = engine::Image::DecodePng(*bytes);
  // Copied before the colour checks, so the picture is kept for a look even when they fail.
  if (const char* out = std::getenv("INGOT_POPUP_PICTURE"))
    std::filesystem::copy_file(o.screenshotPath, out, std::filesystem::copy_options::overwrite_existing);
  const engine::Color middle = img.At(img.width / 2, img.height / 2);
  EXPECT_GT(middle.r, 0.9f) << "the cream panel in the middle";
  EXPECT_GT(middle.g, 0.9f);
  // The limit is on the sum of three channels, an average of 0.4 each: 0.3 + 0.4 + 0.45 = 1.15
  // passes, whatever the tint.
  const engine::Color corner = img.At(4, 4);
  EXPECT_LT(corner.r + corner.g + corner.b, 1.2f) << "the backdrop is dimmed";
}

}  // namespace
}  // namespace game
