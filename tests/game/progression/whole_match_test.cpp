// Whole matches from creation to result, through the real start-up, headless, the autopilot at the
// player's character; the audit checks every physics step.
#include <gtest/gtest.h>

#include "engine/core/enum_names.h"
#include "game/gameplay/game_config.h"
#include "tests/game/support/game_test_env.h"
#include "tools/sim/match_runner.h"

namespace game {
namespace {

MatchSetup Short(std::uint64_t seed, LevelType level) {
  MatchSetup setup;
  setup.seed = seed;
  setup.level = level;
  setup.untilNextLevel = true;
  // Short matches keep the suite quick; the gold comes out over them all the same.
  setup.tune = [](GameConfig& c) {
    c.matchDurationInSeconds = 20;
    c.maxSecondsToSpawnGold = 15;
  };
  return setup;
}

TEST(WholeMatchTest, MatchesKeepEveryRuleAndEndInTheResultTheBasesShow) {
  test::GameTestEnv env;
  int index = 0;
  int steals = 0, scatters = 0;
  for (LevelType level : {LevelType::Level1, LevelType::Level4, LevelType::Level6}) {
    const MatchRecord r = PlayMatch(Short(11 + static_cast<std::uint64_t>(index), level), env.content, env.dir.Path());
    SCOPED_TRACE(r.level);
    EXPECT_EQ(r.level, engine::EnumName(level));
    EXPECT_TRUE(r.violations.empty()) << r.violations.front();
    EXPECT_GT(r.audits, 1000) << "checked at every physics step";
    EXPECT_LT(r.longestIdle, 4.0f) << "every computer character kept playing";
    const char* expected = r.playerBase > r.enemyBase ? "victory" : r.playerBase < r.enemyBase ? "defeat" : "draw";
    EXPECT_EQ(r.result, expected);
    EXPECT_GT(r.banked, 0) << "gold reached the bases";
    int scored[2] = {0, 0};
    for (const MatchScore& s : r.scores) scored[s.team == "player" ? 0 : 1] += s.bars;
    EXPECT_EQ(scored[0], r.playerBase) << "every bar on a base is some character's delivery";
    EXPECT_EQ(scored[1], r.enemyBase);
    EXPECT_EQ(r.levelIndexAfter,
              (static_cast<int>(level) + 1) % static_cast<int>(engine::EnumEntries<LevelType>().size()))
        << "the stored record moved on";
    EXPECT_EQ(r.matchSeconds, 20.0f);
    ASSERT_EQ(r.stores.size(), r.scores.size()) << "a count for each character of both teams";
    int stores = 0;
    for (int n : r.stores) stores += n;
    EXPECT_GT(stores, 0);
    EXPECT_EQ(r.lastSwap >= 0, r.leadChanges > 0) << "the last time the lead passed, once it did";
    EXPECT_LE(r.lastSwap, r.matchSeconds);
    steals += r.steals;
    scatters += r.scatters;
    ++index;
  }
  EXPECT_GT(steals, 0);
  EXPECT_GT(scatters, 0);
}

TEST(WholeMatchTest, AComputerCharacterJostledAtAPilesEdgeGetsFree) {
  // A match in which one stood 4 s at a pile's edge, pushed to and fro by the crowd waiting there
  // and getting no nearer its place.
  test::GameTestEnv env;
  MatchSetup setup;
  setup.seed = 17903098032579740350ull;
  setup.level = LevelType::Level2;
  const MatchRecord r = PlayMatch(setup, env.content, env.dir.Path());
  EXPECT_TRUE(r.violations.empty()) << r.violations.front();
  EXPECT_LT(r.longestIdle, 4.0f);
}

TEST(WholeMatchTest, TheSameSeedPlaysTheSameMatch) {
  test::GameTestEnv env;
  const std::string first = ToJson(PlayMatch(Short(5, LevelType::Level3), env.content, env.dir.Path()));
  const std::string again = ToJson(PlayMatch(Short(5, LevelType::Level3), env.content, env.dir.Path()));
  const std::string other = ToJson(PlayMatch(Short(6, LevelType::Level3), env.content, env.dir.Path()));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

}  // namespace
}  // namespace game
