// What each kind of change does to the running game, headless, one batch at a time.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "game/app/game_manager.h"
#include "game/devmenu/level_check_process.h"
#include "game/devmenu/live_reload.h"
#include "game/gameplay/level.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/ui/gui_manager.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game {
namespace {

using Kind = engine::ContentChange::Kind;

// Runs a headless session on a writable copy of the built content, so a test can edit files
// without touching the build's own. The members stand in order of dependence: they are destroyed
// from last to first, so the session goes before its environment, and the environment before the
// content folder it was given.
class LiveReloadCasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_unique<test::GameTestEnv>(copy.Root());
    session = env->Start(std::make_unique<test::ScriptedPlatform>());
    ASSERT_EQ(session->Failure(), "");
    // Changes are handed in by the test, one batch at a time, and what reaches the sounds is kept.
    LiveReload::Options options;
    options.watched = copy.Root();
    // With watching off, saving a file does nothing by itself. Only the batch passed to Apply
    // counts, so results don't hang on file timing.
    options.watch = false;
    // Assignment keeps the latest batch only; an earlier one is overwritten, not added to.
    options.onStreamingAssets = [this](const std::vector<engine::ContentChange>& c) { streaming = c; };
    live = LiveReload::Start(session->App().GetScene(), env->content, options);
    // The tests use the current level and the managers without further checks, so the session must
    // get that far here.
    for (int i = 0; i < 5; ++i) session->StepFrame();
    ASSERT_TRUE(LevelsManager::Instance()->CurrentLevel());
  }

  test::TempContent copy{test::BuildContent()};
  std::unique_ptr<test::GameTestEnv> env;
  std::unique_ptr<GameSession> session;
  LiveReload* live = nullptr;
  std::vector<engine::ContentChange> streaming;
};

TEST_F(LiveReloadCasesTest, AManagersTemplateWaitsForARestartInOneLine) {
  const std::string file = "Resources/Managers/LevelsManager.prefab";
  // The extra newline changes the file's bytes but not what it describes, so a difference seen
  // later comes from the reload itself.
  copy.Save(file, copy.Read(file) + "\n");
  // Opened just before Apply, so warnings logged during start-up are not in the count.
  engine::ScopedLogCapture log;
  const engine::ReloadReport report = live->Apply({{Kind::Changed, file}});
  ASSERT_EQ(report.restart.size(), 1u);
  EXPECT_EQ(report.restart[0], file +
                                   ": a manager's template is made once at start-up; the game uses it from its next "
                                   "start");
  EXPECT_TRUE(report.reloaded.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(live->ShownLines(), report.restart);
  // The line goes after a while; the template the game holds never changed.
  for (int i = 0; i < static_cast<int>(LiveReload::NoticeSeconds * 60) + 10; ++i) session->StepFrame();
  // The wait assumes 60 frames a second and adds ten spare frames, which puts this check just past
  // the notice's end.
  EXPECT_TRUE(live->ShownLines().empty());
}

TEST_F(LiveReloadCasesTest, TheNicknameTableIsUsedFromTheNextMatch) {
  copy.Save("Resources/Texts/Nicknames.csv", "Amber\nBasalt\nCobalt\n");
  live->Apply({{Kind::Changed, "Resources/Texts/Nicknames.csv"}});
  // Whole vectors are compared, so the new table must replace the old one, one name per line and
  // in file order.
  EXPECT_EQ(LevelsManager::Instance()->RandomNicknames(), (std::vector<std::string>{"Amber", "Basalt", "Cobalt"}));
}

TEST_F(LiveReloadCasesTest, AChangedCharacterTemplateStartsTheMatchOverWithIt) {
  // This reference doesn't keep the level alive: it turns false once the level is destroyed, which
  // is how the restart is seen below.
  const engine::Ref<Level> before(LevelsManager::Instance()->CurrentLevel());
  const std::string file = "Resources/Prefabs/Player.prefab";
  copy.Save(file, copy.Read(file) + "\n");
  const engine::ReloadReport report = live->Apply({{Kind::Changed, file}});
  ASSERT_EQ(report.reloaded.size(), 1u);
  // The restart is given one frame to complete, so it need not be finished when Apply returns.
  session->StepFrame();
  EXPECT_FALSE(before);
  EXPECT_TRUE(LevelsManager::Instance()->CurrentLevel());
}

TEST_F(LiveReloadCasesTest, APopupOnShowIsMadeAgainInPlaceFromItsNewTemplate) {
  PopupController* popups = GuiManager::Instance()->Popups();
  popups->Show(GuiPopupType::Test, true);
  ASSERT_EQ(popups->ActualPopups().size(), 1u);
  const engine::Ref<GuiBasePopup> old(popups->ActualPopups().front().Get());
  // Read now, because the reload destroys this popup and it can't be asked afterwards.
  const std::int32_t order = old->Order();
  const std::string file = "Resources/Popups/TestPopup.prefab";
  copy.Save(file, copy.Read(file) + "\n");
  live->Apply({{Kind::Changed, file}});
  // Its parts that come in after a delay do so again.
  for (int i = 0; i < 60; ++i) session->StepFrame();
  EXPECT_FALSE(old);
  ASSERT_EQ(popups->ActualPopups().size(), 1u);
  GuiBasePopup* made = popups->ActualPopups().front().Get();
  EXPECT_EQ(made->ItemState(), ShowingState::Showed);
  EXPECT_EQ(made->Order(), order);
  // Replacing a popup must leave no touch lock behind once the new one is fully shown.
  EXPECT_FALSE(GameManager::Instance()->IsTouchLocked());
}

TEST_F(LiveReloadCasesTest, SoundsRenderedAgainReachWhoPlaysThem) {
  // The same bytes are written back: the batch alone says that the sound changed, and the contents
  // are not compared.
  copy.Save("StreamingAssets/Sounds/Store.wav", copy.Read("StreamingAssets/Sounds/Store.wav"));
  live->Apply({{Kind::Changed, "StreamingAssets/Sounds/Store.wav"}});
  EXPECT_EQ(streaming, (std::vector<engine::ContentChange>{{Kind::Changed, "StreamingAssets/Sounds/Store.wav"}}));
}

TEST(LevelCheckProcessTest, ReadsTheCheckersLinesAsProblemsAtTheirObjects) {
  const std::string text =
      "{\n \"name\": \"Level9\",\n \"children\": [\n  {\"name\": \"Floor\"},\n  {\n   \"name\": "
      "\"Pile2\"\n  }\n ]\n}\n";
  const struct {
    const char* line;
    int at;
    const char* field;
    const char* message;
  } cases[] = {
      {"level error: content/Resources/Levels/Level9.prefab: Pile2: connected: (3.60, 4.20) is not on the walkable "
       "area",
       6, "/children/1", "Pile2: connected: (3.60, 4.20) is not on the walkable area"},
      {"level error: content/Resources/Levels/Level9.prefab: Level9: complete: no overview", 2, "",
       "Level9: complete: no overview"},
      {"level error: content/Resources/Levels/Level9.prefab: Gone: mirror: lost", 1, "", "Gone: mirror: lost"},
  };
  for (const auto& c : cases) {
    const auto p = LevelCheckProcess::ParseLine(c.line, "/c/Resources/Levels/Level9.prefab", text);
    ASSERT_TRUE(p) << c.line;
    // The path is the one the caller passed in, not the content/ path printed in the checker's
    // line.
    EXPECT_EQ(p->file, "/c/Resources/Levels/Level9.prefab");
    EXPECT_EQ(p->line, c.at) << c.line;
    EXPECT_EQ(p->field, c.field) << c.line;
    EXPECT_EQ(p->message, c.message) << c.line;
  }
  // Output that is not a level error gives no value, so ordinary log lines don't become problems.
  EXPECT_FALSE(LevelCheckProcess::ParseLine("GUIDMapper.Parse by : 0.27 milliseconds for 166", "f", text));
}

TEST(LevelCheckProcessTest, ACheckThatCannotRunRefusesTheLevelAndSaysWhy) {
  // An empty list means the level passed, so a checker that can't be started has to come back as a
  // problem; otherwise an unchecked level would be let through.
  const auto problems =
      LevelCheckProcess::Run("/nonexistent/ingot_levelcheck", test::BuildContent(), "Resources/Levels/Level1.prefab");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("the level check did not run: /nonexistent/ingot_levelcheck"), std::string::npos)
      << problems[0].message;
  EXPECT_TRUE(LevelCheckProcess::Run(INGOT_LEVELCHECK, test::BuildContent(), "Resources/Levels/Level1.prefab").empty());
}

}  // namespace
}  // namespace game
