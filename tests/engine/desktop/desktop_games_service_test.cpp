// The desktop's local games service: what it keeps, how it ranks by day and week, and a saved game
// that a kill in the middle of a save leaves old or new.
#include "engine/desktop/desktop_games_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds the definition most services here start from, by value, so each service gets its own. The
// tests lean on the order of its list: index 0 is "win" and index 1 the hidden "secret". A refused
// definition marks the test as failed with the reason, but the test still goes on with whatever
// was read.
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
  // tm_mon counts from 0, so 2 is March, and -1 for tm_isdst lets mktime work out daylight saving
  // itself. The seconds are scaled to the milliseconds the service takes. Noon leaves room on both
  // sides: an hour earlier is still the same day.
  std::tm tm{};
  tm.tm_year = 2026 - 1900, tm.tm_mon = 2, tm.tm_mday = 18, tm.tm_hour = 12, tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

// One definition and one message are reused for all the reads, so each exact comparison also shows
// that the message is replaced on every failure. The "/games" prefix is put there by Read; the
// JSON passed in starts below it.
TEST(DesktopGamesServiceTest, DefinitionsAreCheckedWithTheirPath) {
  GamesServiceDefinition d;
  std::string why;
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"achievements": [{"name": "no id"}]})"), &why));
  EXPECT_EQ(why, "/games/achievements/0: an object with an id is needed");
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"leaderboards": [{"id": "b", "title": 3}]})"), &why));
  EXPECT_EQ(why, "/games/leaderboards/0/title: not a string");
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"signInFails": "yes"})"), &why));
  // Numbers that do not fit the field are errors, never wrapped or cut to fit.
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"achievements": [{"id": "a", "totalSteps": 4294967296}]})"), &why));
  // 4294967296 is 2^32: cut to 32 bits it would become 0 and look like a valid step count.
  EXPECT_EQ(why, "/games/achievements/0/totalSteps: not a whole number from -2147483648 to 2147483647");
  EXPECT_FALSE(
      d.Read(nlohmann::json::parse(R"({"achievements": [{"id": "a", "xpValue": 18446744073709551615}]})"), &why));
  // 18446744073709551615 is 2^64 - 1, which the JSON library holds as an unsigned number; read as
  // a signed 64-bit one it would turn into -1.
  EXPECT_EQ(why, "/games/achievements/0/xpValue: not a whole number from -9223372036854775808 to 9223372036854775807");
  EXPECT_FALSE(d.Read(nlohmann::json::parse(R"({"achievements": [{"id": "a", "totalSteps": 2.5}]})"), &why));
}

TEST(DesktopGamesServiceTest, NothingWithoutSignInAndUnlocksThatLast) {
  test::TempDir dir;
  {
    // The block ends this service before the later one is made, so the unlock found there can only
    // have come from the files.
    DesktopGamesService service(dir.Path(), Definition());
    EXPECT_FALSE(service.Unlock("win"));
    EXPECT_FALSE(service.SubmitScore("bars", 10));
    EXPECT_EQ(service.PlayerJson(), "");
    EXPECT_FALSE(service.HasPermission(DesktopGamesService::DriveAppFolder));
    ASSERT_TRUE(service.SignIn());
    EXPECT_TRUE(service.HasPermission(DesktopGamesService::DriveAppFolder));
    EXPECT_EQ(nlohmann::json::parse(service.PlayerJson())["displayName"], "Goldie");
    // The capture starts after the refusals that come from not being signed in, so the count below
    // belongs to the unknown id alone.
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

// The scores lie on Sunday 8 March, Monday 16 March and twice on Wednesday 18 March. The highest
// is submitted first and lower ones follow, so a service that kept just the latest score would
// fail.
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
  // Daily leaves 25 and 31, so 31 wins; Weekly adds Monday's 40; AllTime adds the 60. The 60 is
  // outside the week whether weeks start on Sunday or on Monday.
  EXPECT_EQ(service.Best("bars", S::Daily, now)->score, 31);
  EXPECT_EQ(service.Best("bars", S::Weekly, now)->score, 40);
  EXPECT_EQ(service.Best("bars", S::AllTime, now)->score, 60);
  const auto top = nlohmann::json::parse(service.ScoresJson("bars", S::Top, S::Weekly, 10, now));
  ASSERT_EQ(top.size(), 1u) << "one local player, one row";
  EXPECT_EQ(top[0]["score"], 40);
  EXPECT_EQ(top[0]["rank"], 1);
  EXPECT_EQ(top[0]["playerId"], "p1");
  EXPECT_EQ(nlohmann::json::parse(service.ScoresJson("bars", S::CurrentPlayer, S::Daily, -1, now))["score"], 31);
  // Two days on it is Friday, with no score of its own: the answer is an empty string, not a row
  // with score 0. An unknown leaderboard answers the same way.
  EXPECT_EQ(service.ScoresJson("bars", S::CurrentPlayer, S::Daily, -1, now + 2 * day), "") << "nothing today";
  EXPECT_EQ(service.ScoresJson("nope", S::Top, S::AllTime, 10, now), "");
  // This service is opened while the first still lives and is never signed in: reading the best
  // score needs neither the files to itself nor a sign-in.
  DesktopGamesService later(dir.Path(), Definition());
  EXPECT_EQ(later.Best("bars", S::AllTime, now)->score, 60) << "kept in the data directory";
}

// Directory order is unspecified, so the names are sorted. A directory that is not there gives an
// empty list instead of an exception.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads in binary so that comparisons are byte for byte. A missing file reads as "", just like an
// empty one; tests that care about the difference check that the file exists.
std::string StoredText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two games on one data directory: the one that came first keeps the files; the second reads them
// and writes nothing, so neither loses the other's rows.
TEST(DesktopGamesServiceTest, ASecondServiceOnTheSameDataDirectoryWritesNothing) {
  test::TempDir dir;
  const std::int64_t now = Wednesday();
  // The order of construction decides the roles: this one comes first and must stay alive through
  // the whole test to keep the files.
  DesktopGamesService first(dir.Path(), Definition());
  first.SignIn();
  ASSERT_TRUE(first.Unlock("win"));
  ASSERT_TRUE(first.SubmitScore("bars", 10, now));
  const std::string achievements = StoredText(dir.Path() / "games" / "achievements.json");
  const std::string scores = StoredText(dir.Path() / "games" / "scores.json");

  ScopedLogCapture log;
  DesktopGamesService second(dir.Path(), Definition());
  second.SignIn();
  EXPECT_TRUE(second.Achievements()[0].unlocked) << "it reads what the first keeps";
  EXPECT_EQ(second.Best("bars", DesktopGamesService::AllTime, now)->score, 10);
  EXPECT_FALSE(second.Unlock("secret")) << "not kept, so not reported as unlocked";
  EXPECT_FALSE(second.SubmitScore("bars", 99, now));
  EXPECT_FALSE(second.SaveSavedGame(R"({"level": 2})"));
  EXPECT_GE(log.Count("in use by another instance"), 1);
  EXPECT_EQ(StoredText(dir.Path() / "games" / "achievements.json"), achievements);
  EXPECT_EQ(StoredText(dir.Path() / "games" / "scores.json"), scores);
  EXPECT_FALSE(fs::exists(dir.Path() / "games" / "saved_game.json"));

  // The first service can still write after the second was turned away. The third then reads 20,
  // the better of 10 and 20; a 99 here would mean that the second's refused score had been stored
  // after all.
  ASSERT_TRUE(first.SubmitScore("bars", 20, now));
  DesktopGamesService third(dir.Path(), Definition());
  const auto best = third.Best("bars", DesktopGamesService::AllTime, now);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->score, 20);
}

// A file the service cannot read (permissions, a directory or a pipe in its place) is not treated
// as empty: it stays as it is, this run writes nothing over it, and the log says so.
TEST(DesktopGamesServiceTest, AFileThatCannotBeReadIsKeptAndNothingIsSavedOverIt) {
  // The make function puts the obstacle at the path it is given, before the service is
  // constructed. An ASSERT inside it leaves only the lambda, not the test.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  std::vector<Case> cases = {
      {"a directory", [](const fs::path& p) { fs::create_directories(p); }},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  if (::geteuid() != 0)  // the superuser reads a file of mode 000
    cases.push_back({"mode 000", [](const fs::path& p) {
                       // The temporary stream is closed at the end of this statement, so the text
                       // is on file before the permissions are taken away.
                       std::ofstream(p) << R"({"win": {"unlockedAt": 5}})";
                       fs::permissions(p, fs::perms::none);
                     }});
  for (const char* file : {"achievements.json", "scores.json", "saved_game.json"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + ", " + c.name);
      test::TempDir dir;
      const fs::path path = dir.Path() / "games" / file;
      fs::create_directories(path.parent_path());
      c.make(path);
      // The type is taken without opening the path. That matters for the pipe, where a plain open
      // for reading would wait for a writer that never comes; a service that opened it so would
      // hang the test.
      const auto type = fs::symlink_status(path).type();
      ScopedLogCapture log;
      DesktopGamesService service(dir.Path(), Definition());
      service.SignIn();
      // Each file is written by a different call, so the call is chosen to match the blocked file.
      // Wrapping one side in std::string compares the text, not two pointers.
      const bool stored = file == std::string("achievements.json") ? service.Unlock("win")
                          : file == std::string("scores.json")     ? service.SubmitScore("bars", 15)
                                                                   : service.SaveSavedGame("{}");
      EXPECT_FALSE(stored);
      // An empty optional means the game could not be read, while a game never saved loads as
      // "{}". Mixing them up would let a caller start afresh over a save that still exists.
      if (file == std::string("saved_game.json")) {
        EXPECT_FALSE(service.LoadSavedGame()) << "not \"never saved\"";
      }
      EXPECT_GE(log.Count(path.string()), 1) << "the message names the file";
      EXPECT_EQ(fs::symlink_status(path).type(), type) << "the file is kept";
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }
  }
}

// A file that is not one of the service's (garbage, a torn write, JSON of another shape) is set aside
// beside it as "<name>.corrupt-<time>", and the service starts that file from nothing.
TEST(DesktopGamesServiceTest, ACorruptFileIsSetAsideAndTheServiceGoesOn) {
  // The list, the text and the deep nesting are valid JSON, just not objects, so a successful
  // parse is not enough to accept a file. The 100000 open brackets would also exhaust the stack of
  // a parser that recurses once per level.
  const std::pair<const char*, std::string> contents[] = {
      {"garbage", "\x01\x02 not json"},
      {"torn", R"({"win": {"unlockedAt": 17)"},
      {"empty", ""},
      {"a list", "[1,2]"},
      {"text", R"("win")"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
  };
  for (const char* file : {"achievements.json", "scores.json"}) {
    for (const auto& [name, text] : contents) {
      SCOPED_TRACE(std::string(file) + ", " + name);
      test::TempDir dir;
      dir.Write(std::string("games/") + file, text);
      ScopedLogCapture log;
      DesktopGamesService service(dir.Path(), Definition());
      service.SignIn();
      // The new name ends in a time the test cannot foretell, so it is found by its prefix.
      // Exactly one match is required before the first is used.
      std::vector<std::string> aside;
      for (const std::string& n : Names(dir.Path() / "games"))
        if (n.starts_with(std::string(file) + ".corrupt-")) aside.push_back(n);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(StoredText(dir.Path() / "games" / aside[0]), text) << "kept as it was";
      EXPECT_EQ(log.Count(aside[0]), 1) << "the log says where it went";
      EXPECT_TRUE(file == std::string("achievements.json") ? service.Unlock("win") : service.SubmitScore("bars", 3));
      EXPECT_TRUE(nlohmann::json::parse(StoredText(dir.Path() / "games" / file)).is_object());
    }
  }
}

// Stored rows of the wrong shape are dropped one by one, each said with the file and the field;
// a score or a moment beyond a 64-bit signed number (no submitted long can be one) is refused, not
// read back as a negative number.
TEST(DesktopGamesServiceTest, StoredRowsOfTheWrongShapeAreDroppedAloneWithTheirPlace) {
  struct Case {
    const char* file;
    std::string text;
    std::string place;
  };
  // A stored row is [score, moment], so index 0 of a row is the score and 1 the moment. Read as
  // signed, 2^64 - 1 would become -1 and 9223372036854775808, one past the largest value, would
  // become the smallest. Where the row itself is too short, the place is the row, "/bars/0", not a
  // field in it.
  const Case cases[] = {
      {"scores.json", R"({"bars": [[18446744073709551615, 1000]]})", "/bars/0/0"},
      {"scores.json", R"({"bars": [[9223372036854775808, 1000]]})", "/bars/0/0"},
      {"scores.json", R"({"bars": [[7, 18446744073709551615]]})", "/bars/0/1"},
      {"scores.json", R"({"bars": [[1e30, 1000]]})", "/bars/0/0"},
      {"scores.json", R"({"bars": [[7]]})", "/bars/0"},
      {"scores.json", R"({"bars": 7})", "/bars"},
      {"achievements.json", R"({"win": {"unlockedAt": 18446744073709551615}})", "/win/unlockedAt"},
      {"achievements.json", R"({"win": {"unlockedAt": "yesterday"}})", "/win/unlockedAt"},
      {"achievements.json", R"({"win": 3})", "/win"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::TempDir dir;
    const fs::path path = dir.Write(std::string("games/") + c.file, c.text);
    ScopedLogCapture log;
    DesktopGamesService service(dir.Path(), Definition());
    service.SignIn();
    EXPECT_FALSE(service.Best("bars", DesktopGamesService::AllTime, Wednesday()));
    EXPECT_FALSE(service.Achievements()[0].unlocked);
    // The colon after the place makes the match exact: a message about "/bars/0/0" does not count
    // for "/bars/0".
    EXPECT_EQ(log.Count(path.string() + ": at " + c.place + ":"), 1) << "the file and the field";
    EXPECT_TRUE(fs::exists(path)) << "the file itself is one of ours";
  }
  // Good rows beside a bad one are kept.
  test::TempDir dir;
  // The bad row stands between two good ones, and the expected best comes after it: stopping at
  // the bad row would give 5, dropping the whole list would give nothing.
  dir.Write("games/scores.json", R"({"bars": [[5, 1000], [18446744073709551615, 1000], [8, 1000]]})");
  DesktopGamesService service(dir.Path(), Definition());
  EXPECT_EQ(service.Best("bars", DesktopGamesService::AllTime, Wednesday())->score, 8);
}

TEST(DesktopGamesServiceTest, TemporaryFilesThatAKillLeftAreRemoved) {
  test::TempDir dir;
  for (const char* name : {"scores.json.tmp-4242-a1B2c3", "achievements.json.tmp-17-zzzzzz",
                           "saved_game.json.tmp-9-QwErTy", "notes.txt", "scores.json.tmp-mine"})
    dir.Write(std::string("games/") + name, "left behind");
  DesktopGamesService service(dir.Path(), Definition());
  const std::vector<std::string> names = Names(dir.Path() / "games");
  // Constructing the service is enough to clean up; no sign-in is needed. What counts as a
  // temporary is a stored file's name, ".tmp-", a number, a dash and a suffix, so
  // "scores.json.tmp-mine", which has no number, stays.
  EXPECT_EQ(
      std::count_if(names.begin(), names.end(),
                    [](const std::string& n) { return n.find(".tmp-") != n.npos && n != "scores.json.tmp-mine"; }),
      0);
  EXPECT_TRUE(fs::exists(dir.Path() / "games" / "notes.txt")) << "not the service's: left alone";
  EXPECT_TRUE(fs::exists(dir.Path() / "games" / "scores.json.tmp-mine"));
}

// A stored saved game that no save of the game could have written (not a JSON object) is set aside
// and loads as a game never saved, so the next save goes through; the log says so in every build.
TEST(DesktopGamesServiceTest, ADamagedSavedGameIsSetAsideAndTheNextSaveGoesThrough) {
  for (const std::string& damaged : {std::string("\x01garbage"), std::string(R"({"level": 3)"), std::string("[1,2]")}) {
    SCOPED_TRACE(damaged);
    test::TempDir dir;
    dir.Write("games/saved_game.json", damaged);
    ScopedLogCapture log;
    // The flag is shared by the whole process, so it is set back once the load has been checked;
    // otherwise later tests would run as a release build.
    Log::SetDevelopmentBuild(false);
    DesktopGamesService service(dir.Path(), Definition());
    service.SignIn();
    EXPECT_EQ(service.LoadSavedGame(), std::optional<std::string>("{}"));
    Log::SetDevelopmentBuild(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    std::vector<std::string> aside;
    for (const std::string& n : Names(dir.Path() / "games"))
      if (n.starts_with("saved_game.json.corrupt-")) aside.push_back(n);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(StoredText(dir.Path() / "games" / aside[0]), damaged);
    // Levels 0, 1 and 2 are saved in turn, so the load below must give the last, 2, and not the
    // first save after the damage.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(service.SaveSavedGame(R"({"level": )" + std::to_string(i) + "}"));
    EXPECT_EQ(service.LoadSavedGame(), std::optional<std::string>(R"({"level": 2})"));
  }
}

// The writer: saves generation after generation with a payload of its number, and reports every
// completed save through the pipe. Never returns.
[[noreturn]] void SaveForever(const fs::path& dir, int reportFd) {
  // Runs in the forked child, which has to be the one keeping the files: were another service
  // still open on the directory, no save would succeed and nothing would ever be reported.
  DesktopGamesService service(dir, Definition());
  service.SignIn();
  for (std::int32_t generation = 1;; ++generation) {
    // The large payload makes a save long enough for a kill to land inside it. Its letter follows
    // from the number, 'b' for generation 1 and 'a' for 26, so a file mixed from two neighbouring
    // generations would show.
    const std::string text = nlohmann::json{{"generation", generation},
                                            {"payload", std::string(200'000, static_cast<char>('a' + generation % 26))}}
                                 .dump();
    // The number goes out only after the save has returned true, so the parent never hears of a
    // generation that was not stored. The odd cast discards write's result without a compiler
    // warning.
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
    // Waits for this round's first finished save. Generations restart at 1 in each round, so
    // without it the file could still hold a game of the round before. If the child dies early,
    // the read ends with 0 and the check fails instead of waiting.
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
    // Confirms that the kill ended the child, not an exit of its own. With the child gone no more
    // reports can arrive, so draining the pipe next yields the last one it sent; bytes already
    // written outlive the writer.
    ASSERT_TRUE(WIFSIGNALED(status));
    while (::read(fds[0], &reported, sizeof reported) == sizeof reported) committed = reported;
    ::close(fds[0]);
    // Counted before the cleanup below removes the evidence: a temporary still present means that
    // the kill interrupted a save.
    if (temporaries() > 0) ++killsDuringSave;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.path() != file) fs::remove(e.path());  // what the killed save left: not the saved game

    // A new service reads what is really on disk. It goes out of scope at the end of the round,
    // which frees the files for the next child.
    DesktopGamesService reader(dir.Path(), Definition());
    const auto text = reader.LoadSavedGame();
    ASSERT_TRUE(text) << "round " << round;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "round " << round << ": a whole saved game, never a piece of one";
    // With 7 as the last report, 7 and 8 are both right; 6 would be a lost save, and 9 is
    // impossible because 8 would have been reported first.
    const std::int32_t generation = j["generation"];
    // The save in flight may have reached its rename before the kill, without being reported.
    EXPECT_TRUE(generation == committed || generation == committed + 1)
        << "round " << round << ": read " << generation << ", last reported " << committed;
    EXPECT_EQ(j["payload"], std::string(200'000, static_cast<char>('a' + generation % 26)));
  }
  // Guards the test itself: if no kill hit a save, the rounds above would prove little. Even an
  // odd round may miss, since the save can finish between the sighting of its temporary and the
  // kill, so only one hit is demanded.
  EXPECT_GT(killsDuringSave, 0) << "some kills should land in the middle of a save";
}

}  // namespace
}  // namespace engine
