// What a finished match reports to the games service: the bars the player stored for the
// leaderboard and the achievements it earned, against the desktop's local service.
#include <gtest/gtest.h>

#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/desktop_host.h"
#include "game/gameplay/game_config.h"
#include "tests/game/support/game_test_env.h"
#include "tools/sim/match_runner.h"

namespace game {
namespace {

TEST(MatchReportTest, AFinishedMatchReportsItsBarsAndAchievements) {
  test::GameTestEnv env;
  engine::KxDesktopSettings settings;
  settings.dataDirectory = env.dir.Path();
  std::string why;
  ASSERT_TRUE(settings.ReadFile(env.content.StreamingAssetsPath() / "kxcorekit.json", &why)) << why;
  engine::KxDesktopPlugin desktop(nullptr, settings);
  engine::DesktopHost host;
  desktop.Register(host);
  engine::ScopedJavaBridge useHost(&host);

  // The first of a few seeds whose match the player's team wins with bars of the player's own.
  MatchRecord r;
  int stored = 0, mostStored = 0;
  for (std::uint64_t seed = 1; seed <= 8 && !(r.result == "victory" && stored > 0); ++seed) {
    MatchSetup setup;
    setup.seed = seed;
    setup.level = LevelType::Level2;
    setup.tune = [](GameConfig& c) {
      c.matchDurationInSeconds = 20;
      c.maxSecondsToSpawnGold = 15;
    };
    r = PlayMatch(setup, env.content, env.dir.Path());
    stored = 0;
    for (const MatchScore& s : r.scores)
      if (s.team == "player" && s.nickname == "YOURNAME") stored = s.bars;
    mostStored = std::max(mostStored, stored);
    ASSERT_TRUE(desktop.Games().IsSignedIn()) << "signed in at start-up";
    const auto best = desktop.Games().Best("ingot_most_bars_stored", engine::DesktopGamesService::AllTime);
    EXPECT_EQ(best ? best->score : 0, mostStored) << "the player's own bars went to the leaderboard";
  }
  ASSERT_EQ(r.result, "victory");
  ASSERT_GT(stored, 0);
  bool victory = false;
  for (const auto& a : desktop.Games().Achievements())
    if (a.definition.id == "ingot_first_victory") victory = a.unlocked;
  EXPECT_TRUE(victory) << "a first victory";
}

}  // namespace
}  // namespace game
