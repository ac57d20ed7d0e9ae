/*
 * Checks the weighted random pick, two small value types used by the game's settings, and the
 * rules a configuration must pass before play. The pick gets a fixed r instead of a random one, so
 * each expected item can be worked out by hand. The configuration rules are tried by breaking one
 * field on a copy and asking DataErrors for its name. The live instance is broken last, because
 * IsPlayable takes no configuration and has to find the faults there.
 */
#include "game/gameplay/game_config.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "game/app/object_creator.h"
#include "game/gameplay/min_max_value.h"
#include "game/gameplay/random_utility.h"
#include "game/gameplay/random_weightable.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

std::vector<StringWeightable> Items(std::initializer_list<float> weights) {
  std::vector<StringWeightable> items;
  for (float w : weights) {
    StringWeightable item;
    item.SetWeight(w);
    // Read before the push, so the size is the item's own index: the first item is "0", the second
    // "1".
    item.value = std::to_string(items.size());
    items.push_back(item);
  }
  return items;
}

// The pick scales r by the sum of the weights and takes the first item whose running sum is at
// least that. With weights 1, 2, 1 the sums are 1, 3, 4: r 0.76 gives 3.04, just past 3, so the
// third item wins.
TEST(RandomUtilityTest, WeightedPickWalksTheRunningSum) {
  struct Case {
    std::vector<StringWeightable> items;
    float r;
    const char* expected;  // nullptr: nothing
  };
  const Case cases[] = {
      {Items({}), 0.5f, nullptr},       {Items({0, 0, 0}), 0.7f, "0"},  // 0 <= 0: the first
      {Items({1, 2, 0, 0}), 1.0f, "1"},  // the last positive weight, not the zeros after it
      {Items({1, 2, 1}), 0.0f, "0"},    {Items({1, 2, 1}), 0.5f, "1"},  // V = 2 reaches the second item's running sum 3
      {Items({1, 2, 1}), 0.76f, "2"},
  };
  for (const Case& c : cases) {
    const StringWeightable* got = RandomUtility::Random(c.items, c.r);
    if (!c.expected) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr) << "r " << c.r;
      EXPECT_EQ(got->value, c.expected) << "r " << c.r;
    }
  }
}

// A negative weight is ignored rather than clamped to zero, so the earlier 2 survives. A pair
// given as (5, 2) is not sorted: its minimum stays above its maximum.
TEST(RandomUtilityTest, WeightsAreNeverNegativeAndPairsKeepTheirOrder) {
  RandomWeightable w;
  w.SetWeight(2);
  w.SetWeight(-1);
  EXPECT_EQ(w.Weight(), 2);
  w.SetWeight(0);
  EXPECT_EQ(w.Weight(), 0);
  const MinMaxInt pair(5, 2);
  EXPECT_EQ(pair.MinValue(), 5);
  EXPECT_EQ(pair.MaxValue(), 2);
}

TEST(GameConfigTest, TheShippedConfigurationPlaysAndBrokenRulesNameFileAndField) {
  test::GameTestEnv env;
  GameConfig& config = *GameConfig::Instance();
  EXPECT_TRUE(config.DataErrors().empty());
  EXPECT_GT(config.MatchDurationInSeconds(), 30);
  EXPECT_FALSE(config.PushBaseAnnouncerTexts().empty());

  struct Case {
    const char* field;
    // Changes one field relative to the others where it can, so the case still breaks its rule
    // when the content's numbers change.
    std::function<void(GameConfig&)> breakIt;
  };
  const Case cases[] = {
      {"matchDurationInSeconds", [](GameConfig& c) { c.matchDurationInSeconds = 0; }},
      {"maxGoldInPileCount", [](GameConfig& c) { c.maxGoldInPileCount = c.minGoldInPileCount - 1; }},
      {"maxSecondsToSpawnGold", [](GameConfig& c) { c.maxSecondsToSpawnGold = c.minSecondsToSpawnGold - 1; }},
      {"pilesDistanceDependentWeights", [](GameConfig& c) { c.pilesDistanceDependentWeights.clear(); }},
      // Their running sum over the piles must stay a number: each weight is held to a bound.
      {"pilesDistanceDependentWeights",
       [](GameConfig& c) {
         c.pilesDistanceDependentWeights = {2147483647, 2147483647};
       }},
      {"stealAnnouncerTexts", [](GameConfig& c) { c.stealAnnouncerTexts.clear(); }},
      {"pushBaseAnnouncerTexts", [](GameConfig& c) { c.pushBaseAnnouncerTexts.clear(); }},
      {"goldInPileSpawnOffsetY", [](GameConfig& c) { c.goldInPileSpawnOffsetY = c.goldPileRadius / 2; }},
  };
  for (const Case& c : cases) {
    // Each case works on a new copy. Breaking one shared object would pile the faults up, and the
    // check for exactly one error would fail from the second case on.
    auto broken = std::dynamic_pointer_cast<GameConfig>(
        ObjectCreator::Create(std::static_pointer_cast<engine::Object>(env.content.Load<GameConfig>("GameConfig"))));
    ASSERT_TRUE(broken);
    c.breakIt(*broken);
    const auto errors = broken->DataErrors();
    // Exactly one error: a broken field must not set off the rules of its neighbours either.
    ASSERT_EQ(errors.size(), 1u) << c.field;
    EXPECT_EQ(errors[0].field, c.field);
  }

  // What the game logs before it refuses to play.
  config.matchDurationInSeconds = -1;
  config.stealAnnouncerTexts.clear();
  // Capturing starts before IsPlayable runs, as its lines are counted below. Both broken fields
  // must be named, once each, so checking does not stop at the first fault.
  engine::ScopedLogCapture log;
  EXPECT_FALSE(GameConfig::IsPlayable());
  EXPECT_EQ(log.Count("GameConfig.asset: at /matchDurationInSeconds"), 1);
  EXPECT_EQ(log.Count("GameConfig.asset: at /stealAnnouncerTexts"), 1);
}

}  // namespace
}  // namespace game
