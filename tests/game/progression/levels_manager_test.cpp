/*
 * Runs the level cycle through whole game start-ups and checks which level is played and which
 * record is stored. Most tests plant a JSON record or change the configuration first, then start a
 * session, because the manager takes both up during start-up. From there they move on by
 * restarting the manager and stepping frames, and compare the stored text with one built from the
 * level order in the content. The record in the player prefs is what links one launch to the next,
 * so several tests end a session and start another over it.
 */
#include "game/progression/levels_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/app/content_storage.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/startup/game_session.h"
#include "tests/game/support/game_test_env.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

// The manager's own key, so a planted record is the very one it reads at start-up.
constexpr const char* kKey = LevelsManager::LevelsManagerDataKey;

// The manager belongs to the running session, so the pointer is good only until that session is
// reset; Boot fetches it anew. The session is declared after env and is therefore destroyed before
// it.
class LevelsManagerTest : public ::testing::Test {
 protected:
  // The whole start-up, with the cycle waiting for a start button that never comes.
  void Boot() {
    // The old session must be gone before the new one starts. The assignment alone would build the
    // new session first and destroy the old one after it, with both alive in between.
    session.reset();
    session = env.Start(std::make_unique<test::ScriptedPlatform>());
    manager = LevelsManager::InstanceIfExist();
    ASSERT_TRUE(manager);
  }
  // Reads the prefs in memory. What has really reached the file is checked through env.OnDisk().
  std::string Stored() { return CustomPlayerPrefs::GetString(kKey); }
  void Next() {
    manager->Restart();
    session->StepFrame();
  }
  // The level order as the content designs it, whatever the levels are.
  static std::vector<LevelType> Designed() {
    // Read from the template and not from the running manager, whose levels a test may replace. A
    // missing template or component gives an empty list, which the tests that index into it rule
    // out with a size check.
    const auto tmpl = ContentStorage::Instance()->PrefabByType(AlwaysExistingManagerType::LevelsManager);
    const auto* designed = tmpl ? tmpl->Root()->GetComponent<LevelsManager>() : nullptr;
    return designed ? designed->levels : std::vector<LevelType>{};
  }
  // The stored record of a cycle in that order.
  static std::string DesignedRecord(int index) {
    // The result is compared with the stored text character by character, so key order and the
    // absence of blanks matter. Level1 and Level2 at index 1 give
    // {"levels":[0,1],"currentLevelIndex":1}.
    std::string levels;
    for (LevelType t : Designed()) levels += (levels.empty() ? "" : ",") + std::to_string(static_cast<int>(t));
    return "{\"levels\":[" + levels + "],\"currentLevelIndex\":" + std::to_string(index) + "}";
  }

  test::GameTestEnv env;
  std::unique_ptr<GameSession> session;
  LevelsManager* manager = nullptr;
};

TEST_F(LevelsManagerTest, TheFirstCyclePlaysTheDesignedOrderAndTheNextOneNeverRepeatsItsLastLevel) {
  Boot();
  const std::vector<LevelType> designed = Designed();
  ASSERT_GE(designed.size(), 3u);
  EXPECT_EQ(Stored(), DesignedRecord(0));
  ASSERT_TRUE(manager->CurrentLevel());
  EXPECT_EQ(manager->CurrentLevelType(), designed[0]);
  Next();
  Next();
  EXPECT_EQ(Stored(), DesignedRecord(2));
  EXPECT_EQ(manager->CurrentLevelType(), designed[2]);
  // The cycle stands at index 2, so size minus 2 steps carry it just past the end. With six levels
  // that is four steps: to 3, 4, 5 and then to index 0 of a new cycle.
  for (std::size_t i = 2; i < designed.size(); ++i) Next();
  const std::vector<LevelType> cycle = manager->GetData().levels;
  EXPECT_EQ(manager->GetData().currentLevelIndex, 0);
  EXPECT_NE(cycle.front(), designed.back()) << "the next cycle does not begin with the level that ended this one";
  // Copies are sorted because the order of the cycle itself is still needed for the check of its
  // first level below.
  std::vector<LevelType> sorted = cycle, expected = designed;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected) << "a permutation of the designed order";
  EXPECT_EQ(manager->CurrentLevelType(), cycle.front());
  // Exactly one level lives after each restart.
  session->StepFrame();
  int levels = 0;
  for (std::size_t i = 0; i < manager->GetGameObject()->ChildCount(); ++i)
    levels += manager->GetGameObject()->GetChild(i)->GetComponent<Level>() ? 1 : 0;
  EXPECT_EQ(levels, 1);
}

TEST_F(LevelsManagerTest, ARelaunchPlaysTheStoredLevelAgain) {
  CustomPlayerPrefs::SetString(kKey, "{\"levels\":[5,4,3,2,1,0],\"currentLevelIndex\":2}", false);
  Boot();
  EXPECT_EQ(manager->CurrentLevelType(), LevelType::Level4);
}

TEST_F(LevelsManagerTest, ARecordThatCannotBePlayedStartsAfresh) {
  // The records are, in turn, an empty list, an index one past the end, a negative index, a number
  // that is no level, a list of the wrong type and text that is no JSON. In the fourth, index 0
  // points to a playable level, yet the 17 further on is enough to drop the whole record.
  for (const char* stored : {"{\"levels\":[],\"currentLevelIndex\":0}", "{\"levels\":[0,1],\"currentLevelIndex\":2}",
                             "{\"levels\":[0,1],\"currentLevelIndex\":-1}",
                             "{\"levels\":[0,17],\"currentLevelIndex\":0}", "{\"levels\":\"many\"}", "not json"}) {
    // The previous session goes first, so nothing of it is still running when the next record is
    // planted.
    session.reset();
    CustomPlayerPrefs::SetString(kKey, stored, false);
    Boot();
    EXPECT_EQ(Stored(), DesignedRecord(0)) << stored;
    EXPECT_TRUE(manager->CurrentLevel()) << stored;
  }
}

TEST_F(LevelsManagerTest, AMatchsResultIsOnDiskAtOnceAndQuittingAtTheResultGoesOnToTheNextLevel) {
  // Short times let a match reach its result well within the 600 frames that playToTheResult
  // allows.
  GameConfig::Instance()->matchStartTimerDuration = 0.1f;
  GameConfig::Instance()->matchDurationInSeconds = 0.5f;
  const std::vector<LevelType> designed = Designed();
  ASSERT_GE(designed.size(), 3u);
  const auto playToTheResult = [&] {
    manager->PlayLevel();
    for (int i = 0; i < 600 && manager->LastResult() == GuiScreenType::None; ++i) session->StepFrame();
    ASSERT_NE(manager->LastResult(), GuiScreenType::None);
  };
  Boot();
  playToTheResult();
  // A kill now: the next launch reads what is on disk.
  const auto disk = env.OnDisk();
  // The stored index moves on as soon as the result is there, while the level on show stays the
  // finished one. This is why a kill at this point does not replay the level.
  EXPECT_EQ(disk->GetString(kKey), DesignedRecord(1));
  EXPECT_EQ(disk->GetInt("current_level"), 1) << "the finished matches";
  EXPECT_EQ(manager->CurrentLevelType(), designed[0]) << "the finished level stays under its result";

  // Quitting from the result screen, then launching again.
  session->End();
  session.reset();
  // Loads the prefs from the file again, so the second launch depends on what was saved and not on
  // values left in memory.
  env.prefs.Load();
  Boot();
  EXPECT_EQ(manager->CurrentLevelType(), designed[1]) << "the finished level is not played again";
  // Leaving a result goes on by one level, not two.
  playToTheResult();
  // The result has already moved the stored index from 1 to 2. Leaving it must only bring up that
  // level; one more step would skip designed[2].
  Next();
  EXPECT_EQ(manager->CurrentLevelType(), designed[2]);
  EXPECT_EQ(Stored(), DesignedRecord(2));
}

TEST_F(LevelsManagerTest, ACycleOfOneLevelTwiceEndsAndAMissingPaletteFallsToAnother) {
  CustomPlayerPrefs::SetString(kKey, "{\"levels\":[1,1],\"currentLevelIndex\":1}", false);
  Boot();
  // A new cycle is drawn from this list, not from the stored record. With the designed order left
  // in place there would be another level to begin with, and the case would not arise.
  manager->levels = {LevelType::Level2, LevelType::Level2};
  Next();  // the end of the cycle: no first level other than Level2 exists, and the shuffle stops
  EXPECT_EQ(Stored(), "{\"levels\":[1,1],\"currentLevelIndex\":0}");

  auto& palettes = ContentStorage::Instance()->palettesStorage->prefabs;
  // The storage itself is changed through the reference. With a single palette left, each of the
  // four restarts has to end on Type_3, whichever one it would have picked.
  std::erase_if(palettes, [](const auto& entry) { return entry.first != PaletteType::Type_3; });
  for (int i = 0; i < 4; ++i) {
    Next();
    EXPECT_EQ(manager->CurrentPaletteType(), PaletteType::Type_3);
  }
  palettes.clear();
  Next();
  ASSERT_TRUE(manager->CurrentPalette()) << "plain colours";
  EXPECT_TRUE(manager->CurrentLevel());
}

// Bad content never costs the player's place: the level that cannot be played is passed over, by
// name, and the stored order stays.
TEST(LevelsManagerContentTest, ALevelThatCannotBePlayedIsSkippedAndTheStoredRecordKept) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* prefab;  // the new text of Level5's template; null removes it
    const char* why;
  };
  const Case cases[] = {
      {"missing", nullptr, "Level5"},
      {"not JSON", "{ broken", "Level5"},
      {"no Level on it", R"({"name": "Level5"})", "Level5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::test::TempDir copy;
    // The templates are damaged in a private copy, so the built content that other tests use stays
    // whole.
    fs::copy(test::BuildContent(), copy.Path(), fs::copy_options::recursive);
    const fs::path prefab = copy.Path() / "Resources/Levels/Level5.prefab";
    if (c.prefab) {
      copy.Write("Resources/Levels/Level5.prefab", c.prefab);
    } else {
      fs::remove(prefab);
    }
    test::GameTestEnv env(copy.Path());
    // Index 4 is Level5, the damaged one, so the start-up meets it at once. Passing over it leads
    // to index 5, still inside the stored order, and no new cycle is shuffled.
    CustomPlayerPrefs::SetString(kKey, "{\"levels\":[0,1,2,3,4,5],\"currentLevelIndex\":4}", true);
    engine::ScopedLogCapture log;
    {
      // The inner block ends the session before the record on disk is read. That last check only
      // rules out a return to index 0; it does not pin the index that was written.
      auto session = env.Start(std::make_unique<test::ScriptedPlatform>());
      LevelsManager* manager = LevelsManager::InstanceIfExist();
      ASSERT_TRUE(manager && manager->CurrentLevel()) << "the game goes on";
      EXPECT_EQ(session->Failure(), "");
      EXPECT_EQ(manager->CurrentLevelType(), LevelType::Level6) << "the next level of the stored order";
      EXPECT_EQ(manager->GetData().levels,
                (std::vector<LevelType>{LevelType::Level1, LevelType::Level2, LevelType::Level3, LevelType::Level4,
                                        LevelType::Level5, LevelType::Level6}))
          << "the stored order is kept";
      EXPECT_EQ(log.Count("Level5 cannot be played"), 1) << "the message names the level";
      session->End();
    }
    EXPECT_NE(env.OnDisk()->GetString(kKey), "{\"levels\":[0,1,2,3,4,5],\"currentLevelIndex\":0}")
        << "no fresh start on disk";
  }
}

TEST_F(LevelsManagerTest, NoMatchStartsOnAConfigurationThatBreaksItsRules) {
  // Set before Boot, because the rules are checked during start-up. The manager still exists
  // afterwards, as Boot requires, but it has no level, and the log and the failure text both name
  // the offending field.
  GameConfig::Instance()->maxGoldInPileCount = -1;
  engine::ScopedLogCapture log;
  Boot();
  EXPECT_FALSE(manager->CurrentLevel());
  EXPECT_EQ(log.Count("GameConfig.asset: at /maxGoldInPileCount"), 1);
  EXPECT_EQ(session->ExitCode(), GameSession::ExitFailure) << "the run cannot do its job";
  EXPECT_NE(session->Failure().find("GameConfig.asset: at /maxGoldInPileCount"), std::string::npos)
      << session->Failure();
}

TEST_F(LevelsManagerTest, NicknamesAreTheTablesRowsWithoutBlanks) {
  // Covers Windows line ends, an empty row, blanks around a name and a comment row, none of which
  // may leave a trace in the list.
  EXPECT_EQ(LevelsManager::ParseNicknames("Ann\r\nBob\n\n  Cy \n[@comment] not a name\n"),
            (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  // Control characters are no part of a name: a row of them is blank, and inside a name they are a space.
  EXPECT_EQ(LevelsManager::ParseNicknames("\v\nJo\rAnn\n\f \t\nMax\x1b\x7f  Power\nZo\xc3\xab\n"),
            (std::vector<std::string>{"Jo Ann", "Max Power", "Zo\xc3\xab"}));
  Boot();
  const auto& names = manager->RandomNicknames();
  EXPECT_GE(names.size(), 100u);
  for (const std::string& n : names) EXPECT_FALSE(n.empty() || n.find('\r') != std::string::npos) << n;
  EXPECT_NE(std::find(names.begin(), names.end(), manager->RandomNickname()), names.end());
}

TEST_F(LevelsManagerTest, NoNameComesTwiceInOneMatch) {
  Boot();
  // Sixteen characters on the larger levels out of about 140 names: drawn freely, most cycles
  // would repeat one somewhere.
  for (std::size_t level = 0; level < Designed().size(); ++level) {
    manager->PlayLevel();
    // The list starts empty for each level and is shared by both teams: a name may return in a
    // later match, but not on the other side of the same one.
    std::vector<std::string> seen;
    Level* current = manager->CurrentLevel();
    ASSERT_TRUE(current);
    for (const auto* team : {&current->PlayerTeamCharacters(), &current->EnemyTeamCharacters()})
      for (const Character* c : *team) {
        EXPECT_EQ(std::find(seen.begin(), seen.end(), c->Nickname()), seen.end())
            << c->Nickname() << " twice on " << engine::EnumName(manager->CurrentLevelType());
        seen.push_back(c->Nickname());
      }
    Next();
  }
}

}  // namespace
}  // namespace game
