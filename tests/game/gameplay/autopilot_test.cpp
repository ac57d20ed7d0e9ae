// The autopilot's skills, from the content's own assets: what each does with the same situation on
// the field. It only ever drags a finger; these tests read where it wants to go.
#include "game/gameplay/autopilot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_database.h"
#include "game/gameplay/autopilot_skill.h"
#include "game/gameplay/flat_vector.h"
#include "match_fixture.h"

namespace game {
namespace {

class AutopilotTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLevel());
    level->CreateCharacters(nullptr);
    player->StartGame();
    player->SetAllowMove(true);
    rival = level->EnemyTeamCharacters().front();
  }
  Autopilot* Attach(const std::string& skill) {
    std::shared_ptr<AutopilotSkill> asset =
        engine::AssetDatabase::Current()->Load<AutopilotSkill>(AutopilotSkill::ResourcePath(skill));
    EXPECT_TRUE(asset) << skill;
    Autopilot* autopilot = player->GetGameObject()->AddComponent<Autopilot>();
    autopilot->SetSkill(asset);
    return autopilot;
  }
  // The player in the open field, its finger down and its run charged.
  void Running() {
    Place(*player, glm::vec3(0, 0, -3));
    Frames(3);
    player->SetRunningChargeTimer(100);
    Frames(2);
  }
  bool GoingTo(const Autopilot& a, const glm::vec3& p) const {
    return HorizontalDistanceSqr(a.Destination(), p) < 0.01f;
  }
  glm::vec3 Home() const {
    return glm::vec3(player->GetTransform()->Position().x, 0, level->playerTeamBase->GetTransform()->Position().z);
  }

  Character* rival = nullptr;
};

TEST_F(AutopilotTest, AnIdlePlayerNeverTouchesTheScreen) {
  Attach("idle");
  const glm::vec3 start = player->GetTransform()->Position();
  ShowAllPileBars();
  Frames(120);
  EXPECT_EQ(touches->TouchesCount(), 0);
  EXPECT_FALSE(player->IsMoving());
  EXPECT_LT(HorizontalDistanceSqr(player->GetTransform()->Position(), start), 1e-4f);
}

// The same three moments for every skill: a load of 8 on its back, a rival carrier in reach while it
// runs empty-handed, a robber near while it carries 5.
TEST_F(AutopilotTest, EachSkillBanksStealsAndFleesAsItsDesignSays) {
  struct Case {
    const char* skill;
    bool banksEight;
    bool stealsOnPurpose;
    bool fleesARobber;
  };
  const Case cases[] = {
      {"novice", false, false, false},
      {"standard", true, true, false},
      {"expert", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    Autopilot* autopilot = Attach(c.skill);
    ShowAllPileBars();
    // What it chooses, not how often it thinks again: each moment is seen at its next frame.
    ASSERT_TRUE(autopilot->skill);
    const float thinkSeconds = autopilot->skill->thinkSeconds;
    autopilot->skill->thinkSeconds = 0;

    Running();
    rival->AddGold(5);
    Place(*rival, player->GetTransform()->Position() + glm::vec3(2.5f, 0, 1.0f));
    Frames(1);
    EXPECT_EQ(GoingTo(*autopilot, rival->GetTransform()->Position()), c.stealsOnPurpose) << "a carrier in reach";
    rival->RemoveAllGold();
    Place(*rival, glm::vec3(6, 0, 9));

    player->AddGold(8);
    Frames(1);
    EXPECT_EQ(GoingTo(*autopilot, Home()), c.banksEight) << "carrying 8";
    player->RemoveAllGold();

    player->AddGold(5);
    Place(*rival, player->GetTransform()->Position() + glm::vec3(1.5f, 0, 1.0f));
    Frames(1);
    EXPECT_EQ(GoingTo(*autopilot, Home()), c.fleesARobber) << "a robber near while carrying 5";
    player->RemoveAllGold();
    Place(*rival, glm::vec3(6, 0, 9));

    autopilot->skill->thinkSeconds = thinkSeconds;  // the asset is shared
    engine::Scene::DestroyObject(autopilot);
    Frames(1);
  }
}

}  // namespace
}  // namespace game
