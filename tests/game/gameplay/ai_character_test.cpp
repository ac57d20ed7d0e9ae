#include "game/gameplay/ai/ai_character.h"

#include <gtest/gtest.h>

#include "match_fixture.h"

namespace game {
namespace {

TEST(AiChoiceTest, NearerPilesTakeTheEarlierWeights) {
  const std::vector<int> weights{5, 3, 1};
  EXPECT_EQ(AiCharacter::RankWeightTotal(weights, 5), 11);
  const int expected[11] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 3, 4};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(AiCharacter::ChooseRank(weights, 5, k), expected[k]) << "draw " << k;
  EXPECT_EQ(AiCharacter::ChooseRank({0, 0}, 3, 0), -1) << "weights that give nothing";
  // Weights whose sum leaves the integers still give a total to draw from and every rank a chance.
  const std::vector<int> huge{2147483647, 2147483647};
  const int total = AiCharacter::RankWeightTotal(huge, 2);
  EXPECT_GT(total, 0);
  EXPECT_EQ(AiCharacter::ChooseRank(huge, 2, 0), 0);
  EXPECT_EQ(AiCharacter::ChooseRank(huge, 2, total - 1), 1) << "the second rank is not starved";
}

class AiCharacterTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLevel());
    level->CreateCharacters(nullptr);
    ai = dynamic_cast<AiCharacter*>(level->PlayerTeamCharacters()[1]);
    ASSERT_TRUE(ai);
    for (const auto& pile : level->goldPiles) piles.push_back(pile.Get());
  }
  void Start() { ai->StartSimulation(piles, level->enemyTeamBase.Get()); }

  AiCharacter* ai = nullptr;
  std::vector<GoldPile*> piles;
};

TEST_F(AiCharacterTest, ABarPushedIntoAWaitingCharacterIsJustCarried) {
  ASSERT_EQ(ai->CurrentState(), AiCharacter::State::None);
  GoldBar* bar = ShownPileBar(ai->GetTransform()->Position() + glm::vec3(0, 0.3f, 0));
  ASSERT_TRUE(bar);
  Frames(3);
  EXPECT_EQ(ai->CollectedGoldCount(), 1);
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::None) << "nothing planned before the match";
  ai->AddGold(Character::MaxGold - 1);
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::None);
}

TEST_F(AiCharacterTest, WithNoPileWorthGoingToTheOtherBaseIsTheHolder) {
  config->minGoldInPileToTarget = 1000;
  level->enemyTeamBase->AddGold(3, level->EnemyTeamCharacters().front());
  Start();
  EXPECT_EQ(ai->TargetHolder(), level->enemyTeamBase.Get());
  ASSERT_TRUE(ai->TargetGoldBar());
  EXPECT_EQ(ai->TargetGoldBar()->Holder(), level->enemyTeamBase.Get());
  EXPECT_GE(ai->Points().size(), 2u) << "a way there";
}

TEST_F(AiCharacterTest, TheLoadDecidesBetweenTheNextBarAndHome) {
  Start();
  ASSERT_EQ(ai->CurrentState(), AiCharacter::State::CollectingGold);
  config->minCollectedGoldToReturnToBase = 3;
  config->goldSearchZoneRadius = 0.01f;  // no bar counts as near

  // Two carried after a pickup, none near: a new holder.
  ai->AddGold(1);
  GoldBar* next = ShownPileBar(glm::vec3(-5, 0.1f, 8));
  engine::Ref<GoldBar> bar(ShownPileBar(ai->GetTransform()->Position() + glm::vec3(0, 0.3f, 0)));
  ShowAllPileBars();  // elsewhere, bars to go for
  Frames(3);
  EXPECT_EQ(ai->CollectedGoldCount(), 2);
  EXPECT_TRUE(!bar || !bar->IsHeld()) << "picked up";
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::CollectingGold);

  // Three: home.
  next->rigidbody->SetPosition(ai->GetTransform()->Position() + glm::vec3(0, 0.3f, 0));
  Frames(3);
  EXPECT_EQ(ai->CollectedGoldCount(), 3);
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::ReturningToBase);

  // Losing the gold sends it collecting; twenty sends it home at once.
  ai->RemoveAllGold();
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::CollectingGold);
  ai->AddStolenGold(Character::MaxGold);
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::ReturningToBase);
}

TEST_F(AiCharacterTest, HeadingHomeFromInsideItsBaseStoresAtOnce) {
  Start();
  Place(*ai, level->playerTeamBase->GetTransform()->Position() + glm::vec3(2, 0, 0));
  Frames(3);
  ai->AddStolenGold(Character::MaxGold);  // no trigger entry: it is in already
  EXPECT_EQ(ai->CollectedGoldCount(), 0);
  EXPECT_EQ(level->playerTeamBase->Gold().size(), static_cast<std::size_t>(Character::MaxGold));
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::CollectingGold);
}

TEST_F(AiCharacterTest, PushedOffItsWayItPlansAnewAndTheEndOfTheMatchIsFinal) {
  config->minGoldInPileToTarget = 1;
  Start();
  Frames(30);
  ASSERT_GE(ai->Points().size(), 2u);
  const glm::vec3 corner = ai->Points()[static_cast<std::size_t>(ai->CurrentPathPoint())];
  Place(*ai, ai->GetTransform()->Position() + glm::vec3(0, 0, 3));
  Frames(2);
  EXPECT_LT(glm::distance(ai->Points().front(), ai->GetTransform()->Position()), 0.5f)
      << "a new path from where it was pushed to";
  (void)corner;

  ai->FinishGame();
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::GameFinish);
  EXPECT_FALSE(ai->IsMoving());
  ai->AddGold(Character::MaxGold);
  ai->RemoveAllGold();
  ai->RecoverFromPush();
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::GameFinish);
  EXPECT_EQ(ai->TargetHolder(), nullptr);
}

}  // namespace
}  // namespace game
