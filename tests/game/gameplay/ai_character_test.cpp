/*
 * Checks how a computer-played character picks a target, when it turns from collecting gold to
 * carrying it home, and how the difficulty curve picks its skill. The pile choice and the curve
 * are tested as plain calculations. The behaviour tests run on a real level: they set thresholds
 * in the shared config or a skill, place characters and bars by hand, run a few frames and read
 * the state, target and path. Thresholds that affect the first target must be set before the
 * simulation starts, because starting already chooses one.
 */
#include "game/gameplay/ai/ai_character.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/gameplay/ai/difficulty.h"
#include "game/gameplay/flat_vector.h"
#include "match_fixture.h"

namespace game {
namespace {

// Ranks beyond the list reuse its last weight, so five piles weigh 5+3+1+1+1 = 11. Draws 0 to 4
// fall to rank 0, 5 to 7 to rank 1, and 8, 9 and 10 to ranks 2, 3 and 4.
TEST(AiChoiceTest, NearerPilesTakeTheEarlierWeights) {
  const std::vector<int> weights{5, 3, 1};
  EXPECT_EQ(AiCharacter::RankWeightTotal(weights, 5), 11);
  const int expected[11] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 3, 4};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(AiCharacter::ChooseRank(weights, 5, k), expected[k]) << "draw " << k;
  // A total of zero leaves nothing to draw from, and callers must be ready for -1 instead of a
  // rank.
  EXPECT_EQ(AiCharacter::ChooseRank({0, 0}, 3, 0), -1) << "weights that give nothing";
  // Weights whose sum leaves the integers still give a total to draw from and every rank a chance.
  const std::vector<int> huge{2147483647, 2147483647};
  // The plain sum, 4294967294, doesn't fit an int. The total must stay positive, and its first and
  // last draws must still reach different ranks.
  const int total = AiCharacter::RankWeightTotal(huge, 2);
  EXPECT_GT(total, 0);
  EXPECT_EQ(AiCharacter::ChooseRank(huge, 2, 0), 0);
  EXPECT_EQ(AiCharacter::ChooseRank(huge, 2, total - 1), 1) << "the second rank is not starved";
}

// Gives each test a level with its characters made but the simulation not started, so the
// character is still in state None.
class AiCharacterTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLevel());
    level->CreateCharacters(nullptr);
    ai = dynamic_cast<AiCharacter*>(level->PlayerTeamCharacters()[1]);
    ASSERT_TRUE(ai);
    // Plain pointers to the level's piles, usable only while the level exists.
    for (const auto& pile : level->goldPiles) piles.push_back(pile.Get());
  }
  // Kept out of SetUp so that a test can change the config first, or look at the character before
  // the match.
  void Start() { ai->StartSimulation(piles, level->enemyTeamBase.Get()); }

  AiCharacter* ai = nullptr;
  std::vector<GoldPile*> piles;
};

TEST_F(AiCharacterTest, ABarPushedIntoAWaitingCharacterIsJustCarried) {
  ASSERT_EQ(ai->CurrentState(), AiCharacter::State::None);
  // Dropped just above the character, so the pickup comes from contact during the next frames and
  // not from a direct call.
  GoldBar* bar = ShownPileBar(ai->GetTransform()->Position() + glm::vec3(0, 0.3f, 0));
  ASSERT_TRUE(bar);
  Frames(3);
  EXPECT_EQ(ai->CollectedGoldCount(), 1);
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::None) << "nothing planned before the match";
  // One bar is already carried, so this makes exactly MaxGold. A full load would send a playing
  // character home, but here it must start nothing.
  ai->AddGold(Character::MaxGold - 1);
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::None);
}

TEST_F(AiCharacterTest, WithNoPileWorthGoingToTheOtherBaseIsTheHolder) {
  // Set far above what a pile holds, so that no pile qualifies when Start picks the first target.
  config->minGoldInPileToTarget = 1000;
  // The base needs bars of its own, or there would be nothing there to aim at.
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
  // Laid well away for now; it is moved onto the character later to be the third bar.
  GoldBar* next = ShownPileBar(glm::vec3(-5, 0.1f, 8));
  engine::Ref<GoldBar> bar(ShownPileBar(ai->GetTransform()->Position() + glm::vec3(0, 0.3f, 0)));
  ShowAllPileBars();  // elsewhere, bars to go for
  Frames(3);
  EXPECT_EQ(ai->CollectedGoldCount(), 2);
  // Either outcome counts: the bar object is gone, or it still exists but is no longer held.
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
  // The frames after this let the entry into the base pass while the character carries nothing, so
  // no later entry can trigger the storing.
  Place(*ai, level->playerTeamBase->GetTransform()->Position() + glm::vec3(2, 0, 0));
  Frames(3);
  ai->AddStolenGold(Character::MaxGold);  // no trigger entry: it is in already
  // No frame runs in between: the bars must be stored within the AddStolenGold call itself, after
  // which the character collects again.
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
  // A path's first point is where it was planned from, so a point close to the new position shows
  // that the path was made after the push.
  EXPECT_LT(glm::distance(ai->Points().front(), ai->GetTransform()->Position()), 0.5f)
      << "a new path from where it was pushed to";
  (void)corner;

  ai->FinishGame();
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::GameFinish);
  EXPECT_FALSE(ai->IsMoving());
  // A full load, a loss and a recovery would each redirect a playing character; after FinishGame
  // none of them may change its state.
  ai->AddGold(Character::MaxGold);
  ai->RemoveAllGold();
  ai->RecoverFromPush();
  EXPECT_EQ(ai->CurrentState(), AiCharacter::State::GameFinish);
  EXPECT_EQ(ai->TargetHolder(), nullptr);
}

// A default-made skill plays as the design has it: it takes all it finds on the other team's base.
// A grade that raids in small loads goes home once it has its share.
TEST_F(AiCharacterTest, ARaiderTakesItsSkillsShareOfTheOtherBaseAndGoesHome) {
  struct Case {
    int raidBars;  // 0: a default-made skill
    AiCharacter::State afterThree;
  };
  // Each case takes three bars. A share of 3 is then met and sends it home, while a share of 5 is
  // not; without a skill of its own it goes on collecting.
  const Case cases[] = {{0, AiCharacter::State::CollectingGold},
                        {3, AiCharacter::State::ReturningToBase},
                        {5, AiCharacter::State::CollectingGold}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raidBars);
    auto skill = std::make_shared<AiSkill>();
    if (c.raidBars) skill->raidBars = c.raidBars;
    // Passing null selects the default behaviour, which the case with raidBars 0 stands for.
    ai->SetSkill(c.raidBars ? skill : nullptr);
    TeamBase* other = level->enemyTeamBase.Get();
    other->AddGold(10, level->EnemyTeamCharacters().front());
    // The character is reused between cases, so only the first pass finds it in None and starts
    // it.
    if (ai->CurrentState() == AiCharacter::State::None) Start();
    Place(*ai, other->GetTransform()->Position());
    ai->SetCurrentState(AiCharacter::State::CollectingGold);
    for (int i = 0; i < 3; ++i) ai->CollectGold(other->Gold().front());
    EXPECT_EQ(ai->CollectedGoldCount(), 3);
    EXPECT_EQ(ai->CurrentState(), c.afterThree);
    // Both the load and the base are emptied, so the next case counts from zero again.
    ai->RemoveAllGold();
    other->ReleaseGold();
  }
}

TEST_F(AiCharacterTest, AGradeThatLooksAboutFleesARobberAndRunsAtACarrier) {
  ShowAllPileBars();  // bars to fetch: without a robber near it has no reason to go home
  Start();
  Character* rival = level->EnemyTeamCharacters().front();
  const glm::vec3 field(0, 0, -2);
  struct Case {
    int fleeWithBars;
    float chaseRadius;
  };
  // The first grade has both reactions turned off by zeros, though its fleeRadius is 3 as well.
  // The second flees with 3 or more bars and chases within 5 units.
  for (const Case& c : {Case{0, 0}, Case{3, 5}}) {
    SCOPED_TRACE(c.fleeWithBars);
    auto skill = std::make_shared<AiSkill>();
    skill->fleeWithBars = c.fleeWithBars;
    skill->fleeRadius = 3;
    skill->chaseRadius = c.chaseRadius;
    skill->chaseMinBars = 3;
    ai->SetSkill(skill);

    // Carrying 4 with an empty-handed rival 2 units off: home, if its grade looks about.
    Place(*ai, field);
    ai->SetCurrentState(AiCharacter::State::CollectingGold);
    ai->AddGold(4);
    Place(*rival, field + glm::vec3(2, 0, 0));
    Frames(2);
    // Comparing the two truth values checks both directions: the careful grade must go home and
    // the other must not.
    EXPECT_EQ(ai->CurrentState() == AiCharacter::State::ReturningToBase, c.fleeWithBars > 0);
    ai->RemoveAllGold();

    // Running empty-handed with a rival carrier 3 units off: its path leads to it, if it steals.
    rival->AddGold(4);
    Place(*rival, field + glm::vec3(3, 0, 1));
    // Charges the run at once; chasing is tested on a running character, which the assertion below
    // confirms.
    ai->SetRunningChargeTimer(100);
    Frames(2);
    ASSERT_TRUE(ai->IsRunnning());
    ASSERT_GE(ai->Points().size(), 1u);
    // The distance is squared, so 0.3 means the path ends within about 0.55 units of the rival.
    EXPECT_EQ(HorizontalDistanceSqr(ai->Points().back(), rival->GetTransform()->Position()) < 0.3f, c.chaseRadius > 0);
    rival->RemoveAllGold();
    // Moved far off and emptied, so the rival is neither robber nor carrier when the next case
    // begins.
    Place(*rival, glm::vec3(6, 0, 9));
    Frames(1);
  }
}

TEST(DifficultyTest, TheCurveNamesAGradeByTheLevelsPlayed) {
  Difficulty difficulty;
  auto grade = [](const char* name) {
    auto g = std::make_shared<AiSkill>();
    // The names carry a folder prefix, as asset paths do. Lookup and listing use only the last
    // part and ignore case, so Difficulty/Hard is found as hard.
    g->SetName(std::string("Difficulty/") + name);
    return g;
  };
  difficulty.grades = {grade("Easy"), grade("Standard"), grade("Hard")};
  // Indexed by levels played, with the ends held: 50 levels use the last entry, grade 2, and -4
  // uses the first, grade 0.
  difficulty.gradeByLevelsPlayed = {0, 0, 1, 2};
  struct Case {
    int played;
    int grade;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{50, 2}, Case{-4, 0}})
    EXPECT_EQ(difficulty.GradeFor(c.played), difficulty.grades[static_cast<std::size_t>(c.grade)]) << c.played;
  EXPECT_EQ(difficulty.GradeNamed("hard"), difficulty.grades[2]);
  EXPECT_EQ(difficulty.GradeNamed("HARD"), difficulty.grades[2]);
  EXPECT_EQ(difficulty.GradeNamed("impossible"), nullptr);
  EXPECT_EQ(difficulty.GradeNames(), "easy, standard, hard");
  EXPECT_TRUE(difficulty.DataErrors().empty());

  // Three grades allow indexes 0 to 2, so 3 must be reported against the curve's field.
  difficulty.gradeByLevelsPlayed = {0, 3};
  ASSERT_EQ(difficulty.DataErrors().size(), 1u);
  EXPECT_EQ(difficulty.DataErrors()[0].field, "gradeByLevelsPlayed");
  difficulty.gradeByLevelsPlayed.clear();
  EXPECT_EQ(difficulty.GradeFor(7), difficulty.grades[0]) << "no curve: the first grade";
  difficulty.grades.clear();
  // With no grades at all there is nothing to return, so callers must handle null; the data check
  // reports this state too.
  EXPECT_EQ(difficulty.GradeFor(0), nullptr);
  EXPECT_FALSE(difficulty.DataErrors().empty());
}

// The content's own curve: a new profile starts at the easiest grade, and it only ever gets harder.
TEST(DifficultyTest, TheShippedCurveStartsEasyAndOnlyRises) {
  test::GameTestEnv env;
  const Difficulty& difficulty = *Difficulty::Instance();
  EXPECT_TRUE(difficulty.DataErrors().empty());
  ASSERT_FALSE(difficulty.grades.empty());
  EXPECT_EQ(difficulty.GradeFor(0), difficulty.grades.front());
  int pips = 0;
  for (int played = 0; played < 40; ++played) {
    const int now = difficulty.GradeFor(played)->pips;
    // Equal pips are allowed, so a grade may last for several levels, but a step down fails.
    EXPECT_GE(now, pips) << played << " levels played";
    pips = now;
  }
  EXPECT_EQ(difficulty.GradeFor(40), difficulty.grades.back()) << "the hardest comes in the end";
}

}  // namespace
}  // namespace game
