#include <gtest/gtest.h>

#include <vector>

#include "game/gameplay/border.h"
#include "game/gameplay/carried_gold_bars.h"
#include "match_fixture.h"

namespace game {
namespace {

class CharacterTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLevel());
    home = level->playerTeamBase.Get();
    away = level->enemyTeamBase.Get();
    Place(*player, glm::vec3(0, 0, -2));
    Frames(2);
  }
  // Moves the player's pickup trigger over a point and lets one physics step report it.
  void Visit(glm::vec3 at) {
    Place(*player, at);
    Frames(2);
  }

  TeamBase* home = nullptr;
  TeamBase* away = nullptr;
};

TEST_F(CharacterTest, PickupsFollowWhoseBarItIsAndHowMuchIsCarried) {
  // A bar of the other base is taken like any other; that base loses it.
  away->AddGold(1, player);
  GoldBar* theirs = away->Gold().front();
  Frames(60);  // fallen and settled
  int pickups = 0;
  Character::OnGoldPickedUp += engine::Delegate<void(Character*)>::Lambda(&pickups, 0, [&](Character*) { ++pickups; });
  Visit(theirs->GetTransform()->Position());
  EXPECT_EQ(player->CollectedGoldCount(), 1);
  EXPECT_EQ(pickups, 1);
  EXPECT_TRUE(away->Gold().empty());
  EXPECT_TRUE(player->animator->GetBool(Character::HoldingGoldKey));

  // A bar on its own base is pushed and stays where it belongs.
  Place(*player, glm::vec3(0, 0, -2));
  Frames(2);
  player->RemoveAllGold();
  home->AddGold(1, player);
  GoldBar* ours = home->Gold().front();
  Frames(60);  // fallen and settled
  Visit(ours->GetTransform()->Position() + glm::vec3(-0.4f, 0, 0));
  EXPECT_EQ(player->CollectedGoldCount(), 0);
  ASSERT_EQ(home->Gold().size(), 1u);
  EXPECT_TRUE(ours->IsFlashing());
  EXPECT_GT(ours->rigidbody->Velocity().x, 0.1f) << "away from the character";

  // Carrying 20, a loose bar is pushed away and the count stays.
  Place(*player, glm::vec3(0, 0, -2));
  Frames(2);
  player->AddGold(Character::MaxGold);
  GoldBar* loose = ShownPileBar(glm::vec3(3, 0.09f, 0));
  Frames(60);  // fallen and settled
  Visit(glm::vec3(2.6f, 0, 0));
  EXPECT_EQ(player->CollectedGoldCount(), Character::MaxGold);
  EXPECT_EQ(pickups, 1) << "pushed bars are not picked up";
  EXPECT_TRUE(loose->IsHeld());
  EXPECT_TRUE(loose->IsFlashing());
}

TEST_F(CharacterTest, EnteringTheOwnBaseStoresEverythingCarriedAndEmptyHandedNothing) {
  std::vector<int> stored;
  Character::OnGoldStored += engine::Delegate<void(Character*, int)>::Lambda(&stored, 0, [&](Character* c, int n) {
    if (c == player) stored.push_back(n);
  });
  const glm::vec3 inside = home->GetTransform()->Position();
  Visit(inside);
  EXPECT_TRUE(home->Gold().empty()) << "nothing carried, nothing stored";
  Visit(glm::vec3(0, 0, -2));
  player->AddGold(5);
  ASSERT_TRUE(player->GoldBars());
  Visit(inside);
  EXPECT_EQ(player->CollectedGoldCount(), 0);
  ASSERT_EQ(home->Gold().size(), 5u);
  EXPECT_EQ(stored, std::vector<int>{5}) << "told once, with what was stored";
  for (const GoldBar* bar : home->Gold()) EXPECT_EQ(bar->Owner(), player);
  EXPECT_FALSE(player->animator->GetBool(Character::HoldingGoldKey));
  EXPECT_FALSE(player->collectedGoldRoot->GetGameObject()->ActiveSelf());

  // Gold gained while already inside (a steal, a bar picked up there) is stored at once, by the
  // player as by the computer's characters: one rule for all.
  level->CreateCharacters(nullptr);
  Character* ally = level->PlayerTeamCharacters().back();
  Character* rival = level->EnemyTeamCharacters().front();
  ASSERT_NE(ally, player);
  Place(*ally, inside + glm::vec3(1.5f, 0, 0));
  Place(*rival, away->GetTransform()->Position());
  Frames(2);
  player->AddStolenGold(2);
  ally->AddStolenGold(3);
  rival->AddStolenGold(4);
  Frames(2);
  EXPECT_EQ(player->CollectedGoldCount(), 0);
  EXPECT_EQ(ally->CollectedGoldCount(), 0);
  EXPECT_EQ(rival->CollectedGoldCount(), 0);
  EXPECT_EQ(home->Gold().size(), 10u);
  EXPECT_EQ(away->Gold().size(), 4u);
  // A pushed character stores once it is up again.
  player->AddGold(1);
  player->Push(glm::vec3(0));
  Frames(2);
  EXPECT_EQ(player->CollectedGoldCount(), 1) << "not while knocked over";
  player->RecoverFromPush();
  Frames(2);
  EXPECT_EQ(player->CollectedGoldCount(), 0);
  EXPECT_EQ(home->Gold().size(), 11u);
}

TEST_F(CharacterTest, ABarTwoCharactersTouchInOneStepIsCollectedOnce) {
  level->CreateCharacters(nullptr);
  Character* other = level->EnemyTeamCharacters().front();
  Place(*other, glm::vec3(4, 0, 4));
  Frames(2);
  engine::Ref<GoldBar> bar(ShownPileBar(glm::vec3(2, 0.09f, 2)));
  Frames(60);  // fallen and settled
  const int gold = GoldNow();
  // Both triggers arrive over the bar in the same step.
  Place(*player, glm::vec3(1.7f, 0, 2));
  Place(*other, glm::vec3(2.3f, 0, 2));
  Frames(2);
  EXPECT_EQ(player->CollectedGoldCount() + other->CollectedGoldCount(), 1);
  EXPECT_TRUE(!bar || !bar->IsHeld()) << "picked up";
  EXPECT_EQ(GoldNow(), gold);
}

TEST_F(CharacterTest, StackSlotsShowTheCarriedBarsSolidAndTheRestAsGlass) {
  CarriedGoldBars* stack = player->GoldBars();
  ASSERT_TRUE(stack);
  ASSERT_EQ(stack->renderers.size(), 20u);
  player->AddGold(3);
  for (std::size_t i = 0; i < stack->renderers.size(); ++i)
    EXPECT_EQ(stack->renderers[i]->SharedMaterial(), i < 3 ? stack->defaultMaterial : stack->transparentMaterial);
  EXPECT_TRUE(stack->goldRoot->ActiveSelf());
  player->RemoveAllGold();
  EXPECT_FALSE(stack->goldRoot->ActiveSelf());
}

TEST_F(CharacterTest, WalkingChargesTheRunAndWallsAndGoldTakeTheChargeAway) {
  // Nothing to pick up on the way: the gold below is given by hand.
  for (const auto& pile : level->goldPiles) pile->GetGameObject()->SetActive(false);
  player->SetAllowMove(true);
  Place(*player, glm::vec3(0, 0, -4));
  touches->TouchBegan(0, glm::vec2(100, 100));
  const int steps = static_cast<int>(config->TimeToStartRunning() / kStep);
  Frames(steps - 2);
  EXPECT_EQ(player->CurrentMovementState(), MovementState::Waling);
  EXPECT_EQ(player->animator->GetFloat(Character::SpeedKey), Character::WalkingAnimatorSpeedValue);
  Frames(4);
  EXPECT_EQ(player->CurrentMovementState(), MovementState::Running);
  EXPECT_TRUE(player->IsRunnning());
  EXPECT_EQ(player->animator->GetFloat(Character::SpeedKey), Character::RunninngAnimatorSpeedValue);
  ASSERT_TRUE(player->LegsVfx()) << "the boost effect under its legs";

  player->AddGold(1);
  Frames(1);
  EXPECT_EQ(player->CurrentMovementState(), MovementState::Waling) << "gold: back to walking";
  Frames(steps * 2);
  EXPECT_EQ(player->CurrentMovementState(), MovementState::Waling) << "carrying, the charge does not grow";
  touches->TouchEnded(0);
  EXPECT_EQ(player->CurrentMovementState(), MovementState::Idle);
  EXPECT_EQ(player->animator->GetFloat(Character::SpeedKey), 0);
  EXPECT_EQ(player->Speed(), 0);
  EXPECT_FALSE(player->LegsVfx());
}

TEST_F(CharacterTest, TheWallFlagHoldsWhileAnyWallIsTouched) {
  std::vector<engine::GameObject*> walls;
  for (std::size_t i = 0; i < level->GetGameObject()->ChildCount(); ++i) {
    engine::GameObject* child = level->GetGameObject()->GetChild(i);
    if (child->GetComponent<Border>()) walls.push_back(child);
  }
  ASSERT_EQ(walls.size(), 4u);
  // Into the corner of the left and the far wall (their inner faces): both touch.
  const float left = walls[0]->GetTransform()->Position().x + walls[0]->GetTransform()->LossyScale().x / 2;
  const float far = walls[2]->GetTransform()->Position().z - walls[2]->GetTransform()->LossyScale().z / 2;
  const float r = 0.41f;  // the body's radius less a hair
  Place(*player, glm::vec3(left + r, 0, far - r));
  Frames(3);
  EXPECT_TRUE(player->IsCollidingWithBorder());
  Place(*player, glm::vec3(left + r, 0, far - 3));  // off the far wall, still at the left one
  Frames(3);
  EXPECT_TRUE(player->IsCollidingWithBorder()) << "one wall left touching";
  Place(*player, glm::vec3(0, 0, 0));
  Frames(3);
  EXPECT_FALSE(player->IsCollidingWithBorder());
}

TEST_F(CharacterTest, APushDisablesUntilItsOwnRecoveryEvenWhenPushedAgain) {
  const double t0 = Now();
  player->Push(glm::vec3(1, 0, 0));
  EXPECT_TRUE(player->IsDisabled());
  EXPECT_FALSE(player->goldCollectionTrigger->GetGameObject()->ActiveSelf()) << "no pickups while down";
  const int half = static_cast<int>(config->PushDisableDuration() / kStep / 2);
  Frames(half);
  player->Push(glm::vec3(-1, 0, 0));
  Frames(half - 2);
  EXPECT_TRUE(player->IsDisabled());
  Frames(4);
  EXPECT_FALSE(player->IsDisabled()) << "recovered " << config->PushDisableDuration() << " s after the first push, at "
                                     << Now() - t0;
  EXPECT_TRUE(player->goldCollectionTrigger->GetGameObject()->ActiveSelf());
  // The second push's recovery comes too, harmlessly; one due after the level is gone does nothing.
  player->Push(glm::vec3(1, 0, 0));
  engine::Scene::DestroyObject(level->GetGameObject());
  Frames(static_cast<int>(config->PushDisableDuration() / kStep) + 5);
}

}  // namespace
}  // namespace game
