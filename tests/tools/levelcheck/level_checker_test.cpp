/*
 * Checks the level rules from both sides: a good level must give no problems, and a level broken
 * in one way must give the problem meant for it. The fixture tests build a level in a running
 * scene, alter it, rebuild its navigation mesh and pass it to CheckLevel. The content tests
 * instead run CheckLevels and CheckLevelTypes over content folders, first the build's own, then
 * ones with faults put in. Expected results name an object and a rule, or the whole line of text.
 */
#include "tools/levelcheck/level_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "game/gameplay/camera_target.h"
#include "tests/game/gameplay/match_fixture.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace tools {
namespace {

// Puts each problem on its own line for a failure message, or gives " none" so that the message
// still reads well when nothing was found.
std::string Describe(const std::vector<LevelProblem>& problems) {
  std::string text;
  for (const LevelProblem& p : problems) text += "\n  " + p.object + ": " + p.rule + ": " + p.message;
  return text.empty() ? " none" : text;
}

// The helpers are public because the lambdas in the case table change the level from outside,
// through a LevelCheckerTest reference.
class LevelCheckerTest : public game::test::MatchFixture {
 public:
  void SetUp() override { ASSERT_TRUE(MakeLevel()); }

  game::Level* Current() { return level; }
  std::vector<LevelProblem> Check() {
    // The mesh is rebuilt on every check, since a case may just have added a wall; with the old
    // mesh the reachability rule would judge the earlier layout.
    level->GetComponent<engine::NavMeshSurface>()->BuildNavMesh();
    return CheckLevel(*level, settings);
  }
  engine::Transform* Find(const char* path) { return level->GetTransform()->Find(path); }
  // A solid box in the level, as a designer would add a wall.
  void AddWall(const char* name, glm::vec3 at, glm::vec3 size) {
    engine::GameObject* wall = app.GetScene().CreateGameObject(name);
    // Parented to the level so that the wall belongs to what is checked.
    wall->GetTransform()->SetParent(level->GetTransform(), false);
    wall->GetTransform()->SetPosition(at);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
  }

  LevelCheckSettings settings;
};

TEST_F(LevelCheckerTest, AGoodLevelKeepsEveryRule) {
  const auto problems = Check();
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

// Each broken level is broken in one way, and the rule for it says so, naming the object.
TEST_F(LevelCheckerTest, EachRuleCatchesTheLevelThatBreaksIt) {
  // `breakIt` changes a fresh level in place; `object` and `rule` are the pair that must then be
  // reported.
  struct Case {
    const char* what;
    std::function<void(LevelCheckerTest&)> breakIt;
    std::string object;
    std::string rule;
  };
  const std::vector<Case> cases = {
      {"a pile inside a wall",
       [](auto& t) {
         t.Find("Pile1")->SetPosition({6.8f, 0, 4.2f});
       },
       "Pile1", "connected"},
      {"a wall across the middle",
       [](auto& t) {
         // Centred on x = 0 and 13 wide, the box runs from -6.5 to 6.5 and cuts the field in two.
         // Its centre height of 0.55 is half of 1.1, so it stands on the ground.
         t.AddWall("Divide", {0, 0.55f, 1.5f}, {13, 1.1f, 0.6f});
       },
       "EnemySpawn0", "connected"},
      {"a base half as wide as the field",
       [](auto& t) {
         t.Current()->playerTeamBase->boxCollider->SetSize({6, 2, 2.6f});
       },
       "PlayerTeamBase", "base"},
      {"a base that is no trigger", [](auto& t) { t.Current()->enemyTeamBase->boxCollider->SetIsTrigger(false); },
       "EnemyTeamBase", "base"},
      {"a spawn point in the wall",
       [](auto& t) {
         t.Find("PlayerSpawn3")->SetPosition({-6.4f, 0, -6.7f});
       },
       "PlayerSpawn3", "spawn"},
      {"two spawn points on top of each other",
       [](auto& t) {
         // PlayerSpawn1 is the one moved, yet the problem is expected under PlayerSpawn0, the
         // other of the pair.
         t.Find("PlayerSpawn1")->SetPosition({0.4f, 0, -6.7f});
       },
       "PlayerSpawn0", "spawn"},
      {"a spawn point without its mirror image",
       [](auto& t) {
         // The enemy's point moves, but the report names PlayerSpawn2, the point left without a
         // partner.
         t.Find("EnemySpawn2")->SetPosition({2.3f, 0, 5});
       },
       "PlayerSpawn2", "mirror"},
      {"a pile without its mirror image",
       [](auto& t) {
         t.Find("Pile1")->SetPosition({2.8f, 0, 4.2f});
       },
       "Pile1", "mirror"},
      {"a pillar on one side only",
       [](auto& t) {
         // Covers x from 2.5 to 3.5, clear of the centre line, so it has no counterpart on the
         // other side.
         t.AddWall("Pillar", {3, 0.55f, 6.5f}, {1, 1.1f, 1});
       },
       "Pillar", "mirror"},
      {"an overview too close to see the field",
       [](auto& t) {
         t.Find("Overview")->SetPosition({0, 9, -9});
       },
       "Overview", "overview"},
      {"no piles", [](auto& t) { t.Current()->goldPiles.clear(); }, "Level1", "complete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a new level, so no damage carries over from the one before.
    ASSERT_TRUE(MakeLevel());
    c.breakIt(*this);
    const auto problems = Check();
    // Looks for the expected pair among all problems, because one change may break further rules
    // as well.
    const bool caught = std::any_of(problems.begin(), problems.end(),
                                    [&](const LevelProblem& p) { return p.object == c.object && p.rule == c.rule; });
    EXPECT_TRUE(caught) << "expected " << c.object << ": " << c.rule << "; got" << Describe(problems);
    app.GetScene().Destroy(level->GetGameObject());
    // Destruction is deferred, so a frame is run to complete it before the next level is made.
    Frames(1);
  }
}

TEST(LevelCheckerContentTest, EveryLevelOfTheGameKeepsTheRulesAndABrokenFileIsNamed) {
  game::test::GameTestEnv env;
  const std::vector<std::string> problems = CheckLevels(env.content);
  std::string text;
  for (const std::string& p : problems) text += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << text;

  game::test::TempContent broken;
  // Valid JSON without a Level component; the next file is not even valid JSON. Together they
  // cover a template that loads but is no level, and one that does not load.
  broken.AddResource("Levels/NoLevel.prefab", R"({"name": "NoLevel"})");
  broken.AddResource("Levels/NotJson.prefab", "{");
  broken.WriteGuids();
  game::test::GameTestEnv other(broken.Root());
  // The lists are compared whole: one line for each bad file, in this order, and the second file
  // is still reported after the first has failed.
  EXPECT_EQ(
      CheckLevels(other.content),
      (std::vector<std::string>{"content/Resources/Levels/NoLevel.prefab: its root has no Level component",
                                "content/Resources/Levels/NotJson.prefab: cannot be loaded (the reason is above)"}));
}

// A level type (the game's list of levels) that the content cannot make, or that the designed order
// leaves out, is named with the file that lacks it; the build's content keeps the rule.
TEST(LevelCheckerContentTest, EveryLevelTypeHasATemplateAndAPlaceInTheDesignedOrder) {
  {
    // The scope ends this environment before the cases below create their own.
    game::test::GameTestEnv env;
    const std::vector<std::string> problems = CheckLevelTypes(env.content);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  // `file` is the resource to edit, `breakIt` edits its parsed JSON, and `line` is the full text
  // expected back.
  struct Case {
    const char* what;
    const char* file;
    std::function<void(nlohmann::json&)> breakIt;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"a level type without an entry", "Storages/LevelsStorage.asset",
       [](nlohmann::json& j) { j["prefabs"].erase("Level4"); },
       "content/Resources/Storages/LevelsStorage.asset: Level4: listed: no entry in \"prefabs\": the level cannot be "
       "made"},
      {"an entry whose link names no file", "Storages/LevelsStorage.asset",
       [](nlohmann::json& j) { j["prefabs"]["Level2"]["link"]["assetGUID"] = "0123456789abcdef0123456789abcdef"; },
       "content/Resources/Storages/LevelsStorage.asset: Level2: listed: its link names no file (GUID "
       "\"0123456789abcdef0123456789abcdef\")"},
      {"a level the designed order leaves out", "Managers/LevelsManager.prefab",
       [](nlohmann::json& j) {
         auto& levels = j["components"][0]["levels"];
         // `levels` is a JSON array, and erasing by a string works only on objects, so the element
         // is found first and erased by position.
         levels.erase(std::find(levels.begin(), levels.end(), "Level6"));
       },
       "content/Resources/Managers/LevelsManager.prefab: LevelsManager: listed: \"levels\" leaves out Level6: it is "
       "never played"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits its own temporary content made from the build's, so the cases stay
    // independent.
    game::test::TempContent content(game::test::BuildContent());
    content.EditResource(c.file, c.breakIt);
    game::test::GameTestEnv env(content.Root());
    // Holds the log for the rest of the case; what it captures is not examined.
    engine::ScopedLogCapture quiet;
    // Exactly one line is allowed, so a fault that also set off a second report would fail here.
    EXPECT_EQ(CheckLevelTypes(env.content), std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace tools
