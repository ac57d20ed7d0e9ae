/*
 * Checks how a match handles gold and time, on a real level that runs one 0.02 s physics step per
 * frame. The contact tests give characters gold, report a collision through Touch, run a frame so
 * the level resolves it, and then compare counts, bars on the field, velocities and raised events.
 * The timing tests set the match lengths in the configuration before Play, because the countdowns
 * start there, and then run enough frames to pass the end. Totals from GoldNow before and after a
 * contact show that bars change place without being made or lost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "game/app/game_manager.h"
#include "game/platform/kx_vibration_manager.h"
#include "match_fixture.h"

namespace game {
namespace {

// Sets up three characters near the origin: a is the player at x = -1, b and c are its enemies at
// x = 1 and z = 1.5. Contacts are reported by hand, so the tests decide which pairs meet and in
// what order.
class LevelTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLevel());
    // MakeLevel creates the player alone; the enemies read below exist after this call.
    level->CreateCharacters(nullptr);
    const auto& enemies = level->EnemyTeamCharacters();
    ASSERT_GE(enemies.size(), 2u);
    a = player;
    b = enemies[0];
    c = enemies[1];
    Place(*a, glm::vec3(-1, 0, 0));
    Place(*b, glm::vec3(1, 0, 0));
    Place(*c, glm::vec3(0, 0, 1.5f));
  }
  // The report both sides of a contact make, resolved at the end of the next physics step.
  void Touch(Character* x, Character* y) {
    // Raised in both orders, as two bodies would each report the other. A pair must still be
    // resolved once, which the first test checks by counting bars and events.
    Character::OnCharactersCollision.Raise(x, y);
    Character::OnCharactersCollision.Raise(y, x);
  }

  Character* a = nullptr;
  Character* b = nullptr;
  Character* c = nullptr;
};

// Each (first, second, bars) the event was raised with.
struct GoldMoments {
  // Records the event's arguments from construction on, so build it before the contact under test.
  explicit GoldMoments(ClassEvent<Character*, Character*, int>& event) {
    event +=
        engine::Delegate<void(Character*, Character*, int)>::Lambda(this, 0, [this](Character* x, Character* y, int n) {
          heard.push_back({x, y, n});
        });
  }
  struct Moment {
    Character* first;
    Character* second;
    int bars;
  };
  std::vector<Moment> heard;
};

TEST_F(LevelTest, TwoCarriersScatterAllTheirGoldAroundTheirMidpointAndArePushedApart) {
  a->AddGold(3);
  b->AddGold(5);
  // Taken after the AddGold calls, so the 8 carried bars are in the total. They later move from
  // the backs to the field, and the sum must not change.
  const int gold = GoldNow();
  GoldMoments scattered(Level::OnGoldScattered);
  Touch(a, b);
  EXPECT_EQ(a->CollectedGoldCount(), 3) << "resolved after the physics step, not in the report";
  Frames(1);
  EXPECT_EQ(a->CollectedGoldCount(), 0);
  EXPECT_EQ(b->CollectedGoldCount(), 0);
  // 3 + 5 = 8. Resolving the second report as well would show up here or in the single event
  // expected below.
  ASSERT_EQ(level->Gold().size(), 8u) << "the pair was reported twice and resolved once";
  for (const GoldBar* bar : level->Gold()) {
    EXPECT_EQ(bar->Holder(), level);
    EXPECT_EQ(bar->Owner(), nullptr);
  }
  EXPECT_EQ(GoldNow(), gold);
  EXPECT_TRUE(a->IsDisabled());
  EXPECT_TRUE(b->IsDisabled());
  // The midpoint of x = -1 and x = 1 is 0, so a must fly toward negative x and b toward positive
  // x.
  EXPECT_LT(a->body->Velocity().x, -1.0f) << "away from the midpoint";
  EXPECT_GT(b->body->Velocity().x, 1.0f);
  ASSERT_EQ(scattered.heard.size(), 1u);
  EXPECT_EQ(scattered.heard[0].bars, 8);
}

TEST_F(LevelTest, GoldScatteredAgainstAWallStaysOnTheField) {
  // Level1's left wall stands from x = -6.5 to -7.1; the scatter reaches a metre around the pair.
  Place(*a, glm::vec3(-6.0f, 0, -0.4f));
  // Both stand at x = -6, half a metre from the wall's face. A bar scattered a full metre to the
  // left would land at x = -7, inside the wall.
  Place(*b, glm::vec3(-6.0f, 0, 0.4f));
  a->AddGold(Character::MaxGold);
  b->AddGold(Character::MaxGold);
  Touch(a, b);
  Frames(1);
  ASSERT_EQ(level->Gold().size(), 2u * Character::MaxGold);
  for (const GoldBar* bar : level->Gold()) EXPECT_GT(bar->GetTransform()->Position().x, -6.5f) << "made in the wall";
  // 150 frames are 3 s, time for the bars to fall, bounce and settle. The first check covers where
  // they are made, the next ones where they end up.
  Frames(150);
  for (const GoldBar* bar : level->Gold()) {
    const glm::vec3 p = bar->GetTransform()->Position();
    EXPECT_GT(p.x, -6.5f);
    EXPECT_GT(p.y, -0.2f) << "fell off the field";
  }
}

TEST_F(LevelTest, ARunnerWithoutGoldTakesACarriersLoadAndAWalkerDoesNot) {
  b->AddGold(7);
  // With no gold on a, this contact cannot be a scatter, and walking rules out a steal, so b keeps
  // its 7 bars.
  a->SetCurrentMovementState(MovementState::Waling);
  GoldMoments stolen(Level::OnGoldStolen);
  Touch(a, b);
  Frames(1);
  EXPECT_EQ(a->CollectedGoldCount(), 0) << "walking: nothing happens";
  EXPECT_TRUE(stolen.heard.empty());
  EXPECT_EQ(b->CollectedGoldCount(), 7);

  b->SetCurrentMovementState(MovementState::Running);  // the carrier's running does not matter
  a->SetCurrentMovementState(MovementState::Running);
  ASSERT_TRUE(a->IsRunnning());
  Touch(a, b);
  Frames(1);
  EXPECT_EQ(a->CollectedGoldCount(), 7);
  EXPECT_EQ(b->CollectedGoldCount(), 0);
  EXPECT_TRUE(b->IsDisabled());
  EXPECT_FALSE(a->IsDisabled());
  EXPECT_GT(b->body->Velocity().x, 1.0f) << "pushed away from the runner";
  // A steal moves the load from back to back; nothing is dropped on the way.
  EXPECT_TRUE(level->Gold().empty());
  ASSERT_EQ(stolen.heard.size(), 1u);
  EXPECT_EQ(stolen.heard[0].first, a);
  EXPECT_EQ(stolen.heard[0].second, b);
  EXPECT_EQ(stolen.heard[0].bars, 7);
}

// The first contact changes what the second one means. Had both used the counts at report time, a
// would have met c empty-handed and stolen again, ending with 4 + 2 = 6 bars on its back and none
// on the field.
TEST_F(LevelTest, OneStepsContactsResolveInReportOrderWithCountsOfThatMoment) {
  b->AddGold(4);
  c->AddGold(2);
  a->SetCurrentMovementState(MovementState::Running);
  const int gold = GoldNow();
  Touch(a, b);
  Touch(a, c);
  Frames(1);
  // a stole 4 from b, and then as a carrier met c: both lost theirs, 6 bars on the ground.
  EXPECT_EQ(a->CollectedGoldCount(), 0);
  EXPECT_EQ(b->CollectedGoldCount(), 0);
  EXPECT_EQ(c->CollectedGoldCount(), 0);
  EXPECT_EQ(level->Gold().size(), 6u);
  EXPECT_EQ(GoldNow(), gold);

  Touch(b, c);  // neither carries: nothing
  Frames(1);
  EXPECT_EQ(level->Gold().size(), 6u);
}

// The player feels its own moments (a tap for a steal or a store, a bump for gold lost, a
// success on a win), never the others', and nothing once vibration is switched off.
TEST_F(LevelTest, ThePlayersOwnMomentsVibrateUnlessVibrationIsOff) {
  app.GetScene().CreateGameObject("GameManager")->AddComponent<GameManager>();
  // Returns the vibration calls since the last check and empties the whole call log, so each
  // expectation sees just its own moment.
  auto vibrations = [&] {
    std::vector<std::string> felt;
    for (const std::string& call : env.plugin.CallTexts())
      if (call.rfind("KxVibrationManagerPlayVibration(", 0) == 0) felt.push_back(call);
    env.plugin.Clear();
    return felt;
  };
  // Compared as whole texts in a list of one, so a second vibration, another strength or another
  // flag fails the check too.
  const std::string light = "KxVibrationManagerPlayVibration(10L, 25, true)";    // ImpactLight
  const std::string bump = "KxVibrationManagerPlayVibration(15L, 100, false)";   // ImpactMedium
  const std::string tick = "KxVibrationManagerPlayVibration(15L, 15, true)";     // Selection
  const std::string success = "KxVibrationManagerPlayVibration(15L, 20, true)";  // NotificationSuccess
  auto run = [](Character* x) { x->SetCurrentMovementState(MovementState::Running); };

  // The same 3 bars travel through the next steps: c takes them from b, a from c, then b from a.
  // After that a gets 2 new ones, so both a and b carry and their contact is a scatter.
  b->AddGold(3);
  run(c);
  Touch(c, b);
  Frames(1);
  EXPECT_TRUE(vibrations().empty()) << "a steal between two others";
  run(a);
  Touch(a, c);
  Frames(1);
  EXPECT_EQ(vibrations(), std::vector<std::string>{light}) << "the player steals";
  run(b);
  Touch(b, a);
  Frames(1);
  EXPECT_EQ(vibrations(), std::vector<std::string>{bump}) << "the player is robbed";
  a->AddGold(2);
  Touch(a, b);
  Frames(1);
  EXPECT_EQ(vibrations(), std::vector<std::string>{bump}) << "the player's stack scatters";

  a->AddGold(4);
  player->StoreGoldOnBase();
  EXPECT_EQ(vibrations(), std::vector<std::string>{tick}) << "the player stores";
  config->matchStartTimerDuration = 0;
  // 0.2 s is 10 frames, and the start countdown takes none, so 20 frames are well past the end.
  config->matchDurationInSeconds = 0.2f;
  level->Play();
  Frames(20);
  ASSERT_TRUE(level->IsFinished());
  EXPECT_EQ(vibrations(), std::vector<std::string>{success}) << "the player's team won 4 to 0";

  KxVibrationManager::SetIsVibrationEnabled(false);
  a->AddGold(5);
  player->StoreGoldOnBase();
  // Proves that the store took place, so the silence checked next comes from the switch and not
  // from a store that did nothing.
  ASSERT_EQ(a->CollectedGoldCount(), 0);
  EXPECT_TRUE(vibrations().empty()) << "switched off";
}

TEST_F(LevelTest, TheCountdownsRunInFramesAndTheMatchEndsWithEveryoneStopped) {
  // At 0.02 s a frame, the start countdown takes 25 frames and the match 50. The runs of 27 and 60
  // frames below leave a margin for rounding in the timers.
  config->matchStartTimerDuration = 0.5f;
  config->matchDurationInSeconds = 1.0f;
  std::vector<std::string> events;
  std::vector<float> start, game;
  Level::OnPlay += engine::Delegate<void()>::Lambda(this, 1, [&] { events.push_back("Play"); });
  Level::OnStartPlaying += engine::Delegate<void()>::Lambda(this, 2, [&] { events.push_back("StartPlaying"); });
  Level::OnFinish += engine::Delegate<void()>::Lambda(this, 3, [&] {
    events.push_back("Finish");
    // Checked inside the handler, because a look after the run could not tell whether the
    // characters stopped before or after the event.
    for (const auto* team : {&level->PlayerTeamCharacters(), &level->EnemyTeamCharacters()})
      for (const Character* ch : *team) EXPECT_FALSE(ch->IsMoving()) << "told before the event";
  });
  Level::OnStartRemainingTimeChange +=
      engine::Delegate<void(float)>::Lambda(this, 4, [&](float t) { start.push_back(t); });
  Level::OnGameRemainingTimeChange +=
      engine::Delegate<void(float)>::Lambda(this, 5, [&](float t) { game.push_back(t); });
  level->Play();
  // No frame has run yet: Play raises this event, and the first countdown value, before it
  // returns.
  EXPECT_EQ(events, (std::vector<std::string>{"Play"}));
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start.front(), 0.5f) << "the full length first, in the frame it starts";
  Frames(27);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], "StartPlaying");
  // Summed float steps may miss 0 by a hair or overshoot it, so the last value has an upper bound
  // and no exact one.
  EXPECT_LE(start.back(), 1e-6f) << "about 0 or below last";
  for (const Character* ai : level->AiCharacters()) EXPECT_TRUE(ai->IsMoving()) << "the AI starts with the match";
  Frames(60);
  EXPECT_EQ(events, (std::vector<std::string>{"Play", "StartPlaying", "Finish"}));
  EXPECT_EQ(game.front(), 1.0f);
  EXPECT_LE(game.back(), 1e-6f);
  EXPECT_TRUE(level->IsFinished());

  // A countdown of length 0 raises once, with 0, and completes in the same frame.
  config->matchStartTimerDuration = 0;
  // MakeLevel points level and player at the new match. The handlers sit on events of the class,
  // not of one level, so they hear this one as well.
  Level* second = MakeLevel(LevelType::Level2);
  ASSERT_TRUE(second);
  // Cleared after MakeLevel and before Play, so the lists hold nothing of the first match.
  events.clear();
  start.clear();
  second->Play();
  // No frame runs between Play and these checks, so both events and the single 0 come from within
  // the call.
  EXPECT_EQ(start, (std::vector<float>{0.0f}));
  EXPECT_EQ(events, (std::vector<std::string>{"Play", "StartPlaying"}));
}

// Time up is final: the result, its screen and whatever reads the field later see the same gold.
TEST_F(LevelTest, AtTheEndTheFieldFreezesNothingIsStoredTakenOrScatteredAnyMore) {
  config->matchStartTimerDuration = 0;
  config->matchDurationInSeconds = 0.2f;
  level->Play();
  Frames(20);
  ASSERT_TRUE(level->IsFinished());
  TeamBase* home = level->playerTeamBase.Get();
  TeamBase* away = level->enemyTeamBase.Get();
  // Gives the rival base bars to lose. This comes before the scores and counts are read, so those
  // already include the 2 bars.
  away->AddGold(2, b);
  const auto scores = [&] { return std::pair{level->GetPlayerTeamScores(), level->GetEnemyTeamScores()}; };
  const auto before = scores();
  const std::size_t onHome = home->Gold().size(), onAway = away->Gold().size();
  int stores = 0;
  Character::OnGoldStored +=
      engine::Delegate<void(Character*, int)>::Lambda(&stores, 0, [&](Character*, int) { ++stores; });

  // A carrier that reaches its base (pushed there, or moving still) does not store.
  a->AddGold(3);
  Place(*a, home->GetTransform()->Position());
  // Two carriers that meet do not scatter, and a runner does not steal.
  b->AddGold(4);
  // During play, two carriers with 4 and 5 bars would leave 9 on the field and none on their
  // backs.
  c->AddGold(5);
  Touch(b, c);
  // A bar lying on a base is not taken off it.
  GoldBar* theirs = away->Gold().front();
  Frames(60);
  // Standing right on the bar is how a raid would begin; the 120 frames after it are 2.4 s in
  // which the bar must stay put.
  Place(*a, theirs->GetTransform()->Position());
  Frames(120);

  EXPECT_EQ(stores, 0);
  EXPECT_EQ(home->Gold().size(), onHome);
  EXPECT_EQ(away->Gold().size(), onAway);
  // Still 3 covers both cases: fewer would mean a store at home, more would mean a bar taken from
  // the rival base.
  EXPECT_EQ(a->CollectedGoldCount(), 3);
  EXPECT_EQ(b->CollectedGoldCount(), 4);
  EXPECT_EQ(c->CollectedGoldCount(), 5);
  EXPECT_TRUE(level->Gold().empty()) << "nothing scattered";
  EXPECT_EQ(scores(), before);
}

}  // namespace
}  // namespace game
