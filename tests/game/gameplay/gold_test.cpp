/*
 * Follows gold bars from hidden pile bars to stored, pushed, scored and pooled ones. The tests
 * share the fixture's level, player and config, and steer the game by writing config values and
 * calling the bases and bars directly. Pile settings are written before MakeLevel, since the piles
 * fill while the level is made. Checks made before the next call to Frames see the state as the
 * call left it, with no further physics step in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <vector>

#include "match_fixture.h"

namespace game {
namespace {

using GoldTest = test::MatchFixture;

TEST_F(GoldTest, PilesMakeTheirBarsHiddenAndShowEachAfterItsOwnDelay) {
  // Equal bounds take the chance out of the count: every pile gets exactly 3 bars. The delays stay
  // random between 0.5 and 1.5 s, so the 1.8 s waited below is past the longest one.
  config->minGoldInPileCount = config->maxGoldInPileCount = 3;
  config->minSecondsToSpawnGold = 0.5f;
  config->maxSecondsToSpawnGold = 1.5f;
  ASSERT_TRUE(MakeLevel());
  int hidden = 0;
  for (const auto& pile : level->goldPiles) {
    EXPECT_EQ(pile->Gold().size(), 3u);
    for (const GoldBar* bar : pile->Gold()) {
      EXPECT_EQ(bar->Holder(), pile.Get());
      hidden += bar->GetGameObject()->ActiveSelf() ? 0 : 1;
    }
  }
  EXPECT_EQ(hidden, 3 * static_cast<int>(level->goldPiles.size())) << "none before its delay";
  EXPECT_EQ(level->AllGoldCount(), hidden) << "hidden bars count for the total";
  Frames(90);  // 1.8 s
  for (const auto& pile : level->goldPiles)
    for (const GoldBar* bar : pile->Gold()) EXPECT_TRUE(bar->GetGameObject()->ActiveSelf());
}

TEST_F(GoldTest, StoredBarsLieOnTheCentreLineInsideTheBaseAndEachOneIsAnnounced) {
  ASSERT_TRUE(MakeLevel());
  TeamBase& base = *level->playerTeamBase;
  // Set after the level is made and still effective, because StoreX uses the radius at the time of
  // the call.
  config->goldOnBaseSpawnRadius = 0.5f;
  const float halfWidth = base.boxCollider->Size().x / 2;
  const float b = base.GetTransform()->Position().x;
  // Level with the carrier where it can be, kept 0.1 + r inside the sides.
  EXPECT_FLOAT_EQ(base.StoreX(b - halfWidth - 1), b - halfWidth + 0.1f + 0.5f);
  EXPECT_FLOAT_EQ(base.StoreX(b + 1), b + 1);
  EXPECT_FLOAT_EQ(base.StoreX(b + halfWidth), b + halfWidth - 0.1f - 0.5f);

  int changes = 0;
  TeamBase::OnGoldCountChanged += engine::Delegate<void()>::Lambda(this, 1, [&] { ++changes; });
  // The player stands 3 beyond the base's left side, so the store point is held at 0.1 + 0.5 = 0.6
  // inside that side. With a spread of 0.5 around it, the bars land between 0.1 and 1.1 inside.
  Place(*player, glm::vec3(b - halfWidth - 3, 0, -2));
  base.AddGold(5, player);
  EXPECT_EQ(changes, 5) << "after each bar";
  ASSERT_EQ(base.Gold().size(), 5u);
  for (const GoldBar* bar : base.Gold()) {
    EXPECT_EQ(bar->Owner(), player);
    EXPECT_EQ(bar->Holder(), &base);
    EXPECT_NEAR(bar->GetTransform()->Position().x, b - halfWidth + 0.6f, 0.5f + 1e-4f);
    EXPECT_NEAR(bar->GetTransform()->Position().z, base.GetTransform()->Position().z, 0.5f + 1e-4f);
  }
  base.RemoveGold(base.Gold().front());
  // Taking a bar out is announced as well: 5 changes from storing plus 1.
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(base.Gold().size(), 4u);
}

TEST_F(GoldTest, APushIsAVelocityChangeAndOneFlashHoweverOftenItComes) {
  ASSERT_TRUE(MakeLevel());
  GoldBar* bar = ShownPileBar(glm::vec3(2, 0.09f, 2));
  ASSERT_TRUE(bar);
  Frames(30);  // at rest on the floor
  bar->Push(glm::vec3(1, 0, 0));
  EXPECT_TRUE(bar->IsFlashing());
  // Read before any frame runs: the push sets the speed at once, and the configured force is the
  // resulting speed, whatever the bar weighs.
  EXPECT_NEAR(bar->rigidbody->Velocity().x, config->GoldBarPushForce(), 0.05f);
  Frames(2);
  bar->Push(glm::vec3(1, 0, 0));
  EXPECT_TRUE(bar->IsFlashing());
  // Counted from the first push, 2 + duration - 1 steps have passed, one more than a flash lasts.
  // Counted from the second it is one step short, so a restarted flash would still show here.
  Frames(static_cast<int>(bar->colorChangeDuration / kStep) - 1);
  EXPECT_FALSE(bar->IsFlashing()) << "the second push did not restart the flash";
  EXPECT_EQ(bar->renderer->GetMaterial()->GetColor(GoldBar::MainColorName).r, bar->defaultColor.r);
}

TEST_F(GoldTest, AScoreCountsOnlyTheCharactersOwnDeliveriesStillOnItsBase) {
  ASSERT_TRUE(MakeLevel());
  level->CreateCharacters(nullptr);
  const auto& team = level->PlayerTeamCharacters();
  ASSERT_GE(team.size(), 3u);
  TeamBase& home = *level->playerTeamBase;
  // The amounts are chosen so that the highest score belongs to the last of the three and the
  // lowest to the first. The expected list is therefore in neither team order nor delivery order,
  // and only sorting by score gives it.
  home.AddGold(2, team[1]);
  home.AddGold(4, team[2]);
  home.AddGold(2, team[0]);
  level->enemyTeamBase->AddGold(3, team[0]);  // on the wrong base: no score
  home.RemoveGold(home.Gold().back());        // one of the player's taken back out
  const ScoreList scores = level->GetPlayerTeamScores();
  ASSERT_EQ(scores.size(), team.size());
  EXPECT_EQ(scores[0], (std::pair<Character*, int>{team[2], 4}));
  EXPECT_EQ(scores[1], (std::pair<Character*, int>{team[1], 2}));
  EXPECT_EQ(scores[2], (std::pair<Character*, int>{team[0], 1}));
  // The base counts what lies on it: 2 + 4 + 2 - 1 = 7. The 3 bars on the enemy base carry a
  // player team owner, so they give the enemy characters nothing.
  EXPECT_EQ(level->PlayerTeamBaseGoldCount(), 7);
  EXPECT_EQ(level->GetEnemyTeamScores().front().second, 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A bar given back to its pool while still sliding and turning is another bar when it comes out
// again: wherever the game takes one (a store, a scatter, a pile), it starts at rest.
TEST_F(GoldTest, ABarBackFromItsPoolStartsAtRest) {
  ASSERT_TRUE(MakeLevel());
  level->CreateCharacters(nullptr);
  TeamBase& base = *level->playerTeamBase;
  // Away from where the bars come, so that nothing pushes them.
  Place(*player, base.GetTransform()->Position() + glm::vec3(0, 0, 4));
  struct Case {
    const char* path;
    // Called only after the spinning bars have been put away, so that the bar it takes can be one
    // of them.
    std::function<GoldBar*()> take;
  };
  const Case cases[] = {
      {"stored on a base",
       [&] {
         base.AddGold(1, player);
         return base.Gold().back();
       }},
      {"scattered on the field", [&] { return GoldBar::Create(level->GetGameObject(), glm::vec3(1, 0.5f, 1), true); }},
      {"made by a pile",
       [&]() -> GoldBar* {
         engine::GameObject* go = app.GetScene().CreateGameObject("Pile", level->GetTransform());
         go->GetTransform()->SetPosition(glm::vec3(-1, 0, 1));
         GoldPile* pile = go->AddComponent<GoldPile>();
         // An empty pile gives null, which the check after take reports, instead of calling front
         // on an empty list.
         return pile->Gold().empty() ? nullptr : pile->Gold().front();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Every bar in the pool leaves it spinning: whichever the path takes is one of them.
    std::vector<GoldBar*> spinning;
    for (int i = 0; i < 6; ++i) {
      // Bars hang 3 up and 1 apart, from x = -2.5 to 2.5, and all get the same velocity, so they
      // neither touch each other nor reach the floor in the two frames before they are put away.
      GoldBar* bar = ShownPileBar(glm::vec3(static_cast<float>(i) - 2.5f, 3, -2));
      // The piles may run out of bars to show, above all in later cases; the rest are then created
      // directly.
      if (!bar) bar = GoldBar::Create(level->GetGameObject(), glm::vec3(static_cast<float>(i) - 2.5f, 3, -2), true);
      ASSERT_TRUE(bar);
      spinning.push_back(bar);
    }
    Frames(1);
    for (GoldBar* bar : spinning) {
      bar->rigidbody->SetVelocity(glm::vec3(3, 0, 2));
      bar->rigidbody->SetAngularVelocity(glm::vec3(0, 6, 0));
    }
    Frames(1);
    for (GoldBar* bar : spinning) {
      // Guards the test itself: bars that had already stopped would pass the checks below without
      // proving anything.
      ASSERT_GT(glm::length(bar->rigidbody->AngularVelocity()), 0.3f) << "turning when put away";
      // A held bar is let go before it is disposed of, so that its holder does not go on counting
      // a bar that is back in the pool.
      if (IGoldHolder* holder = bar->Holder()) holder->LetGo(bar);
      bar->Dispose();
    }
    GoldBar* bar = c.take();
    ASSERT_TRUE(bar);
    bar->GetGameObject()->SetActive(true);  // a pile shows its bars later
    // Checked before a frame runs and again after one, so that neither leftover speed nor speed
    // applied by the next physics step goes unnoticed.
    EXPECT_LT(glm::length(bar->rigidbody->AngularVelocity()), 1e-4f);
    EXPECT_LT(glm::length(bar->rigidbody->Velocity()), 1e-4f);
    Frames(1);
    EXPECT_LT(glm::length(bar->rigidbody->AngularVelocity()), 1e-3f) << "after a step";
    const glm::vec3 v = bar->rigidbody->Velocity();
    // Only x and z are compared, as gravity has already given the bar a downward speed.
    EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 1e-3f) << "only falling, after a step";
  }
}

}  // namespace
}  // namespace game
