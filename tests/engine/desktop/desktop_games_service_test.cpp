// The desktop's local games service: what it keeps, how it ranks by day and week, and a saved game
// that a kill in the middle of a save leaves old or new.
#include "engine/desktop/desktop_games_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

GamesServiceDefinition Definition() {
  GamesServiceDefinition d;
  std::string why;
  EXPECT_TRUE(d.Read(nlohmann::json::parse(R"({
    "playerId": "p1", "displayName": "Goldie",
    "achievements": [{"id": "win", "name": "First Victory", "description": "Win a match", "xpValue": 50},
                     {"id": "secret", "name": "Hidden", "hidden": true}],
    "leaderboards": [{"id": "bars", "title": "Most bars"}]})"),
                     &why))
      << why;
  return d;
}

// Noon local time on a Wednesday.
std::int64_t Wednesday() {
  std::tm tm{};
  tm.tm_year = 2026 - 1900, tm.tm_mon = 2, tm.tm_mday = 18, tm.tm_hour = 12, tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

TEST(DesktopGamesServiceTest, DefinitionsAreCheckedWithTheirPath) {
  GamesServiceDefinition d;
  std::string why;
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"achievements": [{"name": "no id"}]})"), &why));
  EXPECT_EQ(why, "/games/achievements/0: an object with an id is needed");
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"leaderboards": [{"id": "b", "title": 3}]})"), &why));
  EXPECT_EQ(why, "/games/leaderboards/0/title: not a string");
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"signInFails": "yes"})"), &why));
}

TEST(DesktopGamesServiceTest, NothingWithoutSignInAndUnlocksThatLast) {
  test::TempDir dir;
  {
    DesktopGamesService service(dir.Path(), Definition());
    EXPECT_FALSE(service.Unlock("win"));
    EXPECT_FALSE(service.SubmitScore("bars", 10));
    EXPECT_EQ(service.PlayerJson(), "");
    EXPECT_FALSE(service.HasPermission(DesktopGamesService::DriveAppFolder));
    ASSERT_TRUE(service.SignIn());
    EXPECT_TRUE(service.HasPermission(DesktopGamesService::DriveAppFolder));
    EXPECT_EQ(nlohmann::json::parse(service.PlayerJson())["displayName"], "Goldie");
    ScopedLogCapture log;
    EXPECT_FALSE(service.Unlock("nope"));
    EXPECT_EQ(log.Count("no achievement \"nope\""), 1);
    EXPECT_TRUE(service.Unlock("win"));
    const auto list = nlohmann::json::parse(service.AchievementsJson());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["state"], 0) << "unlocked";
    EXPECT_EQ(list[1]["state"], 2) << "hidden until unlocked";
    EXPECT_GT(list[0]["lastUpdatedTimestamp"].get<std::int64_t>(), 0);
  }
  DesktopGamesService later(dir.Path(), Definition());
  later.SignIn();
  EXPECT_TRUE(later.Achievements()[0].unlocked) << "kept in the data directory";
}

TEST(DesktopGamesServiceTest, ScoresRankTheBestOfTheDayTheWeekAndAllTime) {
  test::TempDir dir;
  DesktopGamesService service(dir.Path(), Definition());
  service.SignIn();
  const std::int64_t now = Wednesday(), day = 24LL * 3600 * 1000;
  ASSERT_TRUE(service.SubmitScore("bars", 60, now - 10 * day));  // two weeks back
  ASSERT_TRUE(service.SubmitScore("bars", 40, now - 2 * day));   // Monday
  ASSERT_TRUE(service.SubmitScore("bars", 25, now - 3600 * 1000));
  ASSERT_TRUE(service.SubmitScore("bars", 31, now));
  EXPECT_FALSE(service.SubmitScore("nope", 1, now));
  using S = DesktopGamesService;
  EXPECT_EQ(service.Best("bars", S::Daily, now)->score, 31);
  EXPECT_EQ(service.Best("bars", S::Weekly, now)->score, 40);
  EXPECT_EQ(service.Best("bars", S::AllTime, now)->score, 60);
  const auto top = nlohmann::json::parse(service.ScoresJson("bars", S::Top, S::Weekly, 10, now));
  ASSERT_EQ(top.size(), 1u) << "one local player, one row";
  EXPECT_EQ(top[0]["score"], 40);
  EXPECT_EQ(top[0]["rank"], 1);
  EXPECT_EQ(top[0]["playerId"], "p1");
  EXPECT_EQ(nlohmann::json::parse(service.ScoresJson("bars", S::CurrentPlayer, S::Daily, -1, now))["score"], 31);
  EXPECT_EQ(service.ScoresJson("bars", S::CurrentPlayer, S::Daily, -1, now + 2 * day), "") << "nothing today";
  EXPECT_EQ(service.ScoresJson("nope", S::Top, S::AllTime, 10, now), "");
  DesktopGamesService later(dir.Path(), Definition());
  EXPECT_EQ(later.Best("bars", S::AllTime, now)->score, 60) << "kept in the data directory";
}

// The writer: saves generation after generation with a payload of its number, and reports every
// completed save through the pipe. Never returns.
[[noreturn]] void SaveForever(const fs::path& dir, int reportFd) {
  DesktopGamesService service(dir, Definition());
  service.SignIn();
  for (std::int32_t generation = 1;; ++generation) {
    const std::string text = nlohmann::json{{"generation", generation},
                                            {"payload", std::string(200'000, static_cast<char>('a' + generation % 26))}}
                                 .dump();
    if (service.SaveSavedGame(text)) (void)!::write(reportFd, &generation, sizeof generation);
  }
}

TEST(DesktopGamesServiceTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewSavedGame) {
  test::TempDir dir;
  const fs::path file = dir.Path() / "games" / "saved_game.json";
  std::mt19937 random(2026);
  int killsDuringSave = 0;
  std::int32_t committed = 0;
  const auto temporaries = [&] {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec))
      n += e.path().filename().string().starts_with("saved_game.json.tmp-") ? 1 : 0;
    return n;
  };
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      SaveForever(dir.Path(), fds[1]);
    }
    ::close(fds[1]);
    std::int32_t reported;
    ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    committed = reported;
    if (round % 2 == 1) {
      // Odd rounds kill once the next save has begun writing its temporary file.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (temporaries() == 0) ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writer stalled";
    } else {
      ::usleep(std::uniform_int_distribution<int>(0, 4000)(random));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    while (::read(fds[0], &reported, sizeof reported) == sizeof reported) committed = reported;
    ::close(fds[0]);
    if (temporaries() > 0) ++killsDuringSave;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.path() != file) fs::remove(e.path());  // what the killed save left: not the saved game

    DesktopGamesService reader(dir.Path(), Definition());
    const auto text = reader.LoadSavedGame();
    ASSERT_TRUE(text) << "round " << round;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "round " << round << ": a whole saved game, never a piece of one";
    const std::int32_t generation = j["generation"];
    // The save in flight may have reached its rename before the kill, without being reported.
    EXPECT_TRUE(generation == committed || generation == committed + 1)
        << "round " << round << ": read " << generation << ", last reported " << committed;
    EXPECT_EQ(j["payload"], std::string(200'000, static_cast<char>('a' + generation % 26)));
  }
  EXPECT_GT(killsDuringSave, 0) << "some kills should land in the middle of a save";
}

}  // namespace
}  // namespace engine
