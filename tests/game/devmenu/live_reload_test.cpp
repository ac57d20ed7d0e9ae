// The game off-screen on a copy of the build's content, as a development build runs it (watching
// the content), edited on disk while it runs: each change reaches the running game, and a broken
// one is shown and survived.
#include "game/devmenu/live_reload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/platform_options.h"
#include "engine/core/enum_names.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notice_overlay.h"
#include "engine/ui/text.h"
#include "game/devmenu/level_check_process.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/palette.h"
#include "game/platform/kx_splash_settings.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/ui/gui_manager.h"
#include "game/ui/start_screen.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game {
namespace {

using json = nlohmann::ordered_json;

class LiveReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_unique<test::GameTestEnv>(copy.Root());
    engine::PlatformOptions o;
    o.mode = engine::PlatformMode::Offscreen;
    std::string why;
    auto platform = engine::SdlPlatform::Create(o, &why);
    if (!platform) GTEST_SKIP() << "no off-screen GL ES 3 context: " << why;
    // The game as a development build runs it, watching the content it reads.
    GameSessionOptions options = env->RunOptions();
    options.live.watch = true;
    options.live.levelChecker = INGOT_LEVELCHECK;
    options.beforeStart = [](GameSession&) { KxSplashSettings::Instance()->splashInfos.clear(); };
    session = env->Start(std::move(platform), std::move(options));
    ASSERT_TRUE(session->Failure().empty()) << session->Failure();
    engine::GameObject* watching = session->App().GetScene().Find(LiveReload::ObjectName);
    live = watching ? watching->GetComponent<LiveReload>() : nullptr;
    ASSERT_TRUE(live && live->Content()->IsWatching());
    ASSERT_TRUE(Until([] { return StartScreenShown() != nullptr; }));
  }

  // Frames run until `done`, or until 20 s have passed.
  bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      session->StepFrame();
    }
    return true;
  }

  static StartScreen* StartScreenShown() {
    GuiManager* gui = GuiManager::InstanceIfExist();
    if (!gui || !gui->Screens()) return nullptr;
    for (const auto& ref : gui->Screens()->ActualScreens())
      if (auto* start = dynamic_cast<StartScreen*>(ref.Get()); start && start->ItemState() == ShowingState::Showed)
        return start;
    return nullptr;
  }

  std::string Overlay() { return engine::NoticeOverlay::Of(session->App().GetScene()).ShownText(); }
  // A file as the overlay names it: from the watched folder's own name on.
  std::string Shown(const std::string& file) const { return (copy.Root().filename() / file).string(); }

  json Read(const std::string& file) { return json::parse(copy.Read(file)); }
  void Save(const std::string& file, const json& j) { copy.Save(file, j.dump(1)); }

  static engine::GameObject* Child(const engine::GameObject& go, const std::string& path) {
    engine::Transform* t = go.GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
  }

  test::TempContent copy{test::BuildContent(), "content"};
  std::unique_ptr<test::GameTestEnv> env;
  std::unique_ptr<GameSession> session;
  LiveReload* live = nullptr;
};

TEST_F(LiveReloadTest, EditsOnDiskReachTheRunningGameAndBrokenOnesAreShownUntilMended) {
  const std::string configFile = "Resources/GameConfig.asset";

  // The configuration: the loaded one takes the new value, in place.
  GameConfig* config = GameConfig::Instance();
  const float walking = config->characterWalkingSpeed;
  json edited = Read(configFile);
  edited["characterWalkingSpeed"] = walking + 1;
  Save(configFile, edited);
  ASSERT_TRUE(Until([&] { return config->characterWalkingSpeed == walking + 1; }));
  EXPECT_EQ(GameConfig::Instance(), config);

  // A broken file, then one that breaks a data rule: the game goes on with the old values, the
  // overlay names the file, the line and the field, until the file is mended.
  const std::string good = copy.Read(configFile);
  copy.Save(configFile, good.substr(0, good.size() / 2));
  ASSERT_TRUE(Until([&] { return !Overlay().empty(); }));
  EXPECT_EQ(Overlay().find(Shown(configFile) + ":"), 0u) << Overlay();
  EXPECT_NE(Overlay().find("JSON syntax error"), std::string::npos) << Overlay();
  json rules = json::parse(good);
  rules["minGoldInPileCount"] = rules["maxGoldInPileCount"].get<int>() + 1;
  Save(configFile, rules);
  ASSERT_TRUE(Until([&] { return Overlay().find("maxGoldInPileCount") != std::string::npos; }));
  EXPECT_NE(Overlay().find("at /maxGoldInPileCount: is below minGoldInPileCount"), std::string::npos) << Overlay();
  for (int i = 0; i < 30; ++i) session->StepFrame();
  EXPECT_EQ(config->characterWalkingSpeed, walking + 1);
  EXPECT_LE(config->minGoldInPileCount, config->maxGoldInPileCount);
  copy.Save(configFile, good);
  ASSERT_TRUE(Until([&] { return Overlay().empty(); }));

  // The palette of the level on show: its floor takes the new colour at once.
  LevelsManager* levels = LevelsManager::Instance();
  Level* level = levels->CurrentLevel();
  ASSERT_TRUE(level && level->playfieldMainRenderer);
  const std::string paletteFile = "Resources/Palettes/" + engine::EnumName(levels->CurrentPaletteType()) + ".asset";
  json palette = Read(paletteFile);
  palette["playFieldMainColor"] = "#203040";
  Save(paletteFile, palette);
  const engine::Color wanted(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f);
  ASSERT_TRUE(Until([&] { return level->playfieldMainRenderer->GetMaterial()->MainColor() == wanted; }));
  EXPECT_EQ(levels->CurrentPalette()->PlayFieldMainColor(), wanted);

  // The start screen on show is made again from its new template, and keeps the name being typed.
  StartScreen* before = StartScreenShown();
  ASSERT_TRUE(before && before->nicknameInput);
  before->nicknameInput->SetTextWithoutNotify("Nugget");
  const engine::Ref<engine::GameObject> oldScreen(before->GetGameObject());
  const std::string screenFile = "Resources/Screens/StartScreen.prefab";
  std::string screen = copy.Read(screenFile);
  const std::string tagline = "Grab the gold. Bring it home.";
  ASSERT_NE(screen.find(tagline), std::string::npos);
  screen.replace(screen.find(tagline), tagline.size(), "Gold, live from the editor.");
  copy.Save(screenFile, screen);
  ASSERT_TRUE(Until([&] { return !oldScreen && StartScreenShown(); }));
  StartScreen* after = StartScreenShown();
  engine::GameObject* taglineObject = Child(*after->GetGameObject(), "SafeArea/Title/Tagline");
  ASSERT_NE(taglineObject, nullptr);
  EXPECT_EQ(taglineObject->GetComponent<engine::Text>()->GetText(), "Gold, live from the editor.");
  EXPECT_EQ(after->nicknameInput->text, "Nugget");
  EXPECT_EQ(GuiManager::Instance()->Screens()->ActualScreens().size(), 1u);

  // A level that fails the level check is refused, with the object and the rule, and the match on
  // show goes on; one that passes starts the match over on it.
  const std::string levelFile = "Resources/Levels/" + engine::EnumName(levels->CurrentLevelType()) + ".prefab";
  const json original = Read(levelFile);
  json broken = original;
  for (json& child : broken["children"])
    if (child["name"] == "Pile1")
      child["transform"]["position"][0] = child["transform"]["position"][0].get<float>() + 1;
  Save(levelFile, broken);
  ASSERT_TRUE(Until([&] { return Overlay().find("Pile1: mirror") != std::string::npos; })) << Overlay();
  EXPECT_NE(Overlay().find(Shown(levelFile) + ":"), std::string::npos) << Overlay();
  const engine::Ref<Level> played(level);
  for (int i = 0; i < 30; ++i) session->StepFrame();
  EXPECT_TRUE(played) << "the match on show stays";
  // On screen: the dark red band over the top of the picture. INGOT_LIVE_RELOAD_PICTURE=FILE keeps it.
  const engine::Image picture = static_cast<engine::SdlPlatform&>(session->App().GetPlatform()).Capture();
  if (const char* out = std::getenv("INGOT_LIVE_RELOAD_PICTURE")) picture.WritePng(out);
  ASSERT_GT(picture.width, 0);
  const engine::Color band = picture.At(picture.width / 2, 4);
  EXPECT_GT(band.r, 0.3f);
  EXPECT_LT(band.g, 0.15f);
  EXPECT_LT(band.b, 0.15f);

  json moved = original;
  for (json& child : moved["children"])
    if (child["name"] == "Pile0") child["transform"]["position"] = {1.2, 0, 0};
  Save(levelFile, moved);
  ASSERT_TRUE(Until([&] { return !played && levels->CurrentLevel() && StartScreenShown(); }));
  EXPECT_TRUE(Overlay().empty()) << Overlay();
  const Level* restarted = levels->CurrentLevel();
  ASSERT_FALSE(restarted->goldPiles.empty());
  EXPECT_FLOAT_EQ(restarted->goldPiles[0]->GetTransform()->Position().x, 1.2f);
  EXPECT_EQ(levels->CurrentLevelType(), engine::EnumParse<LevelType>(original["name"].get<std::string>()));
}

}  // namespace
}  // namespace game
