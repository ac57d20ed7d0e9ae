// The game executable, run as a player's machine would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/prefs/prefs_store.h"
#include "game/app/level_type.h"
#include "tests/game/support/temp_content.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An exit code of -1 stands for a command that could not be started or did not exit normally, so
// it fails a test that expects 0, 2 or 3.
struct Outcome {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs the executable through the shell and waits for it to end. `environment` goes in front of
// the program, so it can be an assignment such as `NAME=value` or a whole `env -u NAME` prefix.
// The pieces are joined without quotes, so the shell splits them at spaces.
Outcome Ingot(const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + " " + INGOT_EXECUTABLE + " " + arguments + " 2>&1";
  Outcome run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  // The pipe is read to its end before pclose, so a run with much output cannot block on a full
  // pipe while the test waits for it.
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  // pclose returns a wait status rather than the exit code, so the macros below have to unpack it.
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A copy of the build's content in `dir` with short matches, so a few of them fit in a run.
fs::path ShortMatchContent(const fs::path& dir) {
  const fs::path content = dir / "content";
  fs::copy(INGOT_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path config = content / "Resources" / "GameConfig.asset";
  nlohmann::json j = nlohmann::json::parse(*engine::ReadFileText(config));
  j["matchDurationInSeconds"] = 10;
  j["maxSecondsToSpawnGold"] = 8;
  std::ofstream(config) << j.dump(1);
  return content;
}

// Opens the store that a finished run left in `dir`. A missing or damaged file fails the calling
// test here, but the store is still returned, so the caller's own checks also run.
std::unique_ptr<engine::PrefsStore> Stored(const fs::path& dir) {
  auto store = std::make_unique<engine::PrefsStore>(dir / "prefs.json");
  EXPECT_EQ(store->Load(), engine::PrefsStore::LoadResult::Loaded);
  return store;
}

// The analytics log of a run has its consent and start, in that order.
bool AnalyticsStarted(const fs::path& dir) {
  const auto log = engine::ReadFileText(dir / "analytics.jsonl");
  if (!log) return false;
  const auto consent = log->find("\"event\":\"consent\",\"granted\":true");
  const auto start = log->find("\"event\":\"start\"");
  // npos is the largest size_t, so with no start event `consent < start` would hold by itself.
  // Both positions are therefore checked first.
  return consent != std::string::npos && start != std::string::npos && consent < start;
}

// The designed level order of the build's content as the stored record writes it: level numbers.
nlohmann::json DesignedLevels() {
  const auto manager = nlohmann::json::parse(
      *engine::ReadFileText(fs::path(INGOT_CONTENT_DIR) / "Resources" / "Managers" / "LevelsManager.prefab"));
  nlohmann::json levels = nlohmann::json::array();
  for (const auto& component : manager["components"])
    if (component["type"] == "LevelsManager")
      for (const auto& name : component["levels"])
        if (const auto level = engine::EnumParse<game::LevelType>(name.get<std::string>()))
          levels.push_back(static_cast<int>(*level));
  return levels;
}

TEST(IngotExecutableTest, HelpListsTheFlags) {
  const Outcome run = Ingot("--help");
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag :
       {"--headless", "--frames N", "--delta SECONDS", "--data-dir DIR", "--content DIR", "--plugin-host HOST"})
    EXPECT_NE(run.output.find(flag), std::string::npos) << flag << " in:\n" << run.output;
  EXPECT_EQ(Ingot("--frames").exitCode, 2);
  EXPECT_EQ(Ingot("--no-such-flag").exitCode, 2);
  // Every level by its name, from the game's own list.
  for (const auto& level : engine::EnumEntries<game::LevelType>())
    EXPECT_NE(run.output.find(std::string(level.name)), std::string::npos) << level.name << " in:\n" << run.output;
  const Outcome unknownHost = Ingot("--headless --frames 1 --plugin-host phone");
  EXPECT_EQ(unknownHost.exitCode, 2);
  EXPECT_NE(unknownHost.output.find("unknown plugin host \"phone\" (desktop or jvm)"), std::string::npos);
  // A designer value out of its field's range is refused with the range; a kept run takes none.
  const Outcome outOfRange = Ingot("--headless --frames 1 --set GameConfig.matchDurationInSeconds=700");
  EXPECT_EQ(outOfRange.exitCode, 2);
  EXPECT_NE(outOfRange.output.find("value 700 is outside the field's range 1..600"), std::string::npos)
      << outOfRange.output;
  const Outcome kept = Ingot("--headless --frames 1 --record /dev/null --set GameConfig.matchDurationInSeconds=60");
  EXPECT_EQ(kept.exitCode, 2);
  EXPECT_NE(kept.output.find("without --set"), std::string::npos) << kept.output;
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The JVM does not run under the sanitizers, so this one runs in the plain builds only.
TEST(IngotExecutableTest, StartUpReachesTheJavaPluginClassesInAJvm) {
  engine::test::TempDir dir;
  const Outcome run = Ingot("--plugin-host jvm --headless --frames 300 --data-dir " + dir.Path().string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* line :
       {"plugin host: jvm (", "java: KxActivity.KxActivitySetDebugEnable",
        "java: KxAppsflyerManager.KxAppsflyerSetUserConsent", "java: KxAppsflyerManager.KxAppsflyerInit"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << " in:\n" << run.output;
  EXPECT_LT(run.output.find("KxAppsflyerSetUserConsent"), run.output.find("KxAppsflyerInit"));
  EXPECT_TRUE(AnalyticsStarted(dir.Path())) << run.output;
  EXPECT_EQ(run.output.find("ingot-desktop-dev-key"), std::string::npos) << "the key is never logged";
  auto stored = Stored(dir.Path());
  EXPECT_EQ(stored->GetInt("is_first_launch", 1), 0) << "the run ended as a desktop one does";
}
#endif

TEST(IngotExecutableTest, ARunStoresItsVersionAndEndsTheFirstLaunchAndTheNextRunReadsIt) {
  engine::test::TempDir dir;
  const Outcome first = Ingot("--headless --frames 600 --data-dir " + dir.Path().string());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("plugin host: desktop"), std::string::npos) << first.output;
  EXPECT_TRUE(AnalyticsStarted(dir.Path())) << "start-up reached its end:\n" << first.output;
  {
    // The inner scope destroys this store before the second run starts. A store still held by the
    // test would be reported as in use by another instance, as a later test shows.
    auto stored = Stored(dir.Path());
    EXPECT_EQ(stored->GetString("application_version"), "0.1.0");
    EXPECT_EQ(stored->GetInt("is_first_launch", 1), 0);
    EXPECT_TRUE(stored->HasKey("last_background_state_change_time"));
    // Something only a reader of this file would carry on.
    stored->SetString("player_nickname", "Goldie");
    ASSERT_TRUE(stored->Save());
  }
  // The data directory comes from an environment assignment this time, not from --data-dir. The
  // shell sets it for this one command only.
  const Outcome second = Ingot("--headless --frames 30", "INGOT_DATA_DIR=" + dir.Path().string());
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto stored = Stored(dir.Path());
  EXPECT_EQ(stored->GetString("player_nickname"), "Goldie") << "the second run read the store and kept it";
  EXPECT_EQ(stored->GetInt("is_first_launch", 1), 0);
}

TEST(IngotExecutableTest, ACorruptStoreIsSetAsideAndTheRunStartsOnDefaults) {
  engine::test::TempDir dir;
  // The text breaks off inside a key, as an interrupted write would leave it, so it is not valid
  // JSON.
  dir.Write("prefs.json", "{\"format\": \"ingot-prefs\", \"version\": 1, \"values\": {\"is_first_la");
  const Outcome run = Ingot("--headless --frames 60 --data-dir " + dir.Path().string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("starting with defaults"), std::string::npos) << run.output;
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    // Only the start of the name is matched because the rest of it is not fixed. The copy must
    // hold the damaged text byte for byte, and there must be exactly one.
    if (e.path().filename().string().starts_with("prefs.json.corrupt-")) {
      ++aside;
      EXPECT_EQ(engine::ReadFileText(e.path()),
                "{\"format\": \"ingot-prefs\", \"version\": 1, \"values\": {\"is_first_la");
    }
  }
  EXPECT_EQ(aside, 1);
  // Stored expects a clean load, so this also shows that a new, valid prefs.json took the place of
  // the damaged one.
  auto stored = Stored(dir.Path());
  EXPECT_EQ(stored->GetString("application_version"), "0.1.0");
  EXPECT_EQ(stored->GetInt("is_first_launch", 1), 0);
}

TEST(IngotExecutableTest, NoShapeOfStoreStopsTheGameAndNothingReadableIsOverwritten) {
  {
    SCOPED_TRACE("a JSON store of another shape");
    engine::test::TempDir dir;
    // This parses as JSON, unlike the truncated store above, but `format` is a number where a
    // store has the string "ingot-prefs".
    dir.Write("prefs.json", R"({"format": 1, "version": 1, "values": {}})");
    const Outcome run = Ingot("--headless --frames 30 --data-dir " + dir.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("not a preference store"), std::string::npos) << run.output;
  }
  {
    SCOPED_TRACE("a store that cannot be read");
    engine::test::TempDir dir;
    // A directory under the file's name cannot be read as a file, whatever rights the tests run
    // with, which file permissions would not guarantee.
    fs::create_directory(dir.Path() / "prefs.json");
    const Outcome run = Ingot("--headless --frames 30 --data-dir " + dir.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot be read"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_directory(dir.Path() / "prefs.json")) << "kept where it was, not replaced by defaults";
  }
  {
    SCOPED_TRACE("a store another instance holds");
    engine::test::TempDir dir;
    // `running` stays alive while the executable runs, so the second process meets a store that is
    // held.
    engine::PrefsStore running(dir.Path() / "prefs.json");
    running.Load();
    running.SetString("player_nickname", "Goldie");
    ASSERT_TRUE(running.Save());
    const Outcome run = Ingot("--headless --frames 30 --data-dir " + dir.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("in use by another instance"), std::string::npos) << run.output;
    engine::PrefsStore disk(dir.Path() / "prefs.json");
    disk.Load();
    EXPECT_EQ(disk.GetString("player_nickname"), "Goldie");
    // An ordinary run stores application_version, as the tests above show, so its absence means
    // that the run did not write its own values.
    EXPECT_FALSE(disk.HasKey("application_version")) << "the second instance wrote nothing";
  }
}

// A run on content where no match can start says why, with the file and the field, and exits 1 so a
// script can tell: with a frame limit, without one (where it would wait for ever), and in the
// autopilot's hands.
TEST(IngotExecutableTest, ARunWhereNoMatchCanStartSaysWhyAndFails) {
  struct Case {
    const char* what;
    std::function<void(game::test::TempContent&)> breakIt;
    const char* arguments;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"a match configuration out of its ranges",
       [](game::test::TempContent& c) {
         c.EditResource("GameConfig.asset", [](nlohmann::json& j) { j["matchDurationInSeconds"] = 0; });
       },
       "--headless --frames 600", "Resources/GameConfig.asset: at /matchDurationInSeconds: "},
      {"a start screen without its button",
       [](game::test::TempContent& c) {
         c.EditResource("Screens/StartScreen.prefab", [](nlohmann::json& j) {
           for (auto& component : j["components"])
             if (component["type"] == "StartScreen") component.erase("startButton");
         });
       },
       "--headless --autoplay --frames 600", "Resources/Screens/StartScreen.prefab: \"startButton\" names nothing"},
      {"a start screen that is not JSON",
       [](game::test::TempContent& c) { c.ReplaceResource("Screens/StartScreen.prefab", "{\"name\": "); }, "--headless",
       "Resources/Screens/StartScreen.prefab: at /: JSON syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::test::TempContent content(INGOT_CONTENT_DIR);
    c.breakIt(content);
    engine::test::TempDir data;
    // A run that waits for ever is stopped after a minute (exit 124).
    const Outcome run = Ingot(
        std::string(c.arguments) + " --data-dir " + data.Path().string() + " --content " + content.Root().string(),
        "timeout 60");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::size_t said = run.output.find("\ningot: ");
    EXPECT_TRUE(said != std::string::npos && run.output.find(c.said, said) != std::string::npos)
        << "ingot: ... " << c.said << " in:\n"
        << run.output;
  }
}

TEST(IngotExecutableTest, TheAutopilotPlaysMatchesThroughTheCycleAndTheRecordMovesOn) {
  engine::test::TempDir dir;
  const fs::path content = ShortMatchContent(dir.Path());
  const fs::path data = dir.Path() / "data";
  const Outcome run = Ingot("--headless --autoplay --seed 4 --level Level2 --frames 3200 --data-dir " + data.string() +
                            " --content " + content.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Each result is logged as the match ends.
  int results = 0;
  for (const char* word : {"): victory ", "): defeat ", "): draw "})
    for (std::size_t at = run.output.find(word); at != std::string::npos; at = run.output.find(word, at + 1)) ++results;
  EXPECT_GE(results, 2) << run.output;
  EXPECT_NE(run.output.find("Level2 ("), std::string::npos) << "the asked level came first:\n" << run.output;
  auto stored = Stored(data / "autoplay");  // the autopilot's own profile
  const auto record = nlohmann::json::parse(stored->GetString("LevelsManagerData"), nullptr, false);
  ASSERT_TRUE(record.is_object()) << stored->GetString("LevelsManagerData");
  EXPECT_EQ(record["levels"], DesignedLevels()) << "the first cycle in the designed order";
  EXPECT_GE(record["currentLevelIndex"].get<int>(), 1 + results) << "Level2 was index 1; every match moved it on";
}

}  // namespace

namespace {

// Matches as `ingot --headless --autoplay` reports them: "match N: OUTCOME  a : b".
int MatchesReported(const std::string& output) {
  // The newline in the pattern ties a hit to the start of a line, so "match" inside a sentence
  // does not count. It also means that a report on the very first line of the output would be
  // missed.
  int n = 0;
  for (std::size_t at = output.find("\nmatch "); at != std::string::npos; at = output.find("\nmatch ", at + 1)) ++n;
  return n;
}

int StoredLevelIndex(const fs::path& dir) {
  // The store returned by Stored is a temporary that dies at the end of this statement, so the
  // value is kept in a string of its own.
  const std::string record = Stored(dir)->GetString("LevelsManagerData");
  const std::size_t at = record.find("\"currentLevelIndex\":");
  // The searched key is 20 characters long with its quotes and colon, so the number starts at `at
  // + 20`. stoi stops at the first character that is not a digit: `3,` gives 3. A missing key
  // gives -1, which no match count can equal.
  return at == std::string::npos ? -1 : std::stoi(record.substr(at + 20));
}

// With autoplay the game plays its cycle through its own screens: the start button, the match,
// the result table, the next button; each finished match moves the stored level order on.
TEST(IngotExecutableTest, AutoplayPlaysMatchAfterMatchThroughTheScreens) {
  engine::test::TempDir dir;
  const Outcome run = Ingot("--headless --autoplay --seed 11 --frames 30000 --data-dir " + dir.Path().string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const int matches = MatchesReported(run.output);
  EXPECT_GE(matches, 3) << run.output;
  EXPECT_NE(run.output.find("YOUR TEAM"), std::string::npos) << "each result is printed as a table";
  // In the autopilot's own profile.
  const fs::path own = dir.Path() / "autoplay";
  EXPECT_EQ(StoredLevelIndex(own), matches) << "one level further for every match left by its result";
  EXPECT_EQ(Stored(own)->GetString("player_nickname"), "Goldie") << "the nickname was typed on the start screen";
}

// Without a display the plain command still shows the game working: it plays by itself
// off-screen, says so, and keeps its latest frame as a picture.
TEST(IngotExecutableTest, WithoutADisplayItPlaysByItselfAndKeepsItsLatestFrame) {
  engine::test::TempDir dir;
  const Outcome run = Ingot("--frames 240 --data-dir " + dir.Path().string(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("plays by itself"), std::string::npos) << run.output;
  if (run.output.find("off-screen (the autopilot") == std::string::npos) GTEST_SKIP() << "no off-screen drawing here";
  const fs::path picture = dir.Path() / "autoplay" / "latest_frame.png";
  EXPECT_NE(run.output.find(picture.string()), std::string::npos) << "the picture's path is printed";
  const auto bytes = engine::ReadFileText(picture);
  ASSERT_TRUE(bytes) << "no " << picture;
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
}

// An unattended run plays on a profile of its own ("autoplay" in the data directory): what the
// player typed and earned stays as it was, and the run's own progress is kept beside it.
TEST(IngotExecutableTest, AnAutoplayRunLeavesThePlayersNicknameAndProgressAsTheyWere) {
  struct Case {
    const char* what;
    std::string arguments;
    std::string environment;
    bool matchEnds;
  };
  const Case cases[] = {
      {"asked for", "--headless --autoplay --seed 3 --frames 1500", "", true},
      {"without a display", "--frames 300", "env -u DISPLAY -u WAYLAND_DISPLAY", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::test::TempDir dir;
    const fs::path content = ShortMatchContent(dir.Path());
    const fs::path data = dir.Path() / "data";
    {
      engine::PrefsStore player(data / "prefs.json");
      player.Load();
      player.SetString("player_nickname", "Marta");
      player.SetString("LevelsManagerData", R"({"levels":[0,1,2,3,4,5],"currentLevelIndex":3})");
      player.SetInt("current_level", 7);
      ASSERT_TRUE(player.Save());
    }
    const auto before = engine::ReadFileText(data / "prefs.json");
    const Outcome run =
        Ingot(c.arguments + " --data-dir " + data.string() + " --content " + content.string(), c.environment);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(engine::ReadFileText(data / "prefs.json"), before) << "the player's store is as it was";
    EXPECT_EQ(Stored(data)->GetString("player_nickname"), "Marta");
    const fs::path own = data / "autoplay";
    ASSERT_TRUE(fs::exists(own / "prefs.json")) << run.output;
    EXPECT_EQ(Stored(own)->GetString("player_nickname"), "Goldie") << "the autopilot's own name, in its own store";
    if (c.matchEnds) {
      EXPECT_GE(StoredLevelIndex(own), 1) << "its progress is kept too:\n" << run.output;
    }
  }
}

// A game started in the background, its output in a file, to be signalled as a desktop does.
class Running {
 public:
  explicit Running(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> argv{INGOT_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The bytes it has read so far; 0 once it has ended.
  long long BytesRead() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    for (std::string line; std::getline(io, line);)
      if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
    return 0;
  }
  // The wait status once it has ended (at most `seconds`; then it is killed).
  int Wait(int seconds) {
    int status = 0;
    for (int i = 0; i < seconds * 100; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) return status;
      ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    return status;
  }

 private:
  pid_t pid_ = -1;
};

bool WaitFor(const std::function<bool()>& condition, int seconds) {
  for (int i = 0; i < seconds * 1000; ++i) {
    if (condition()) return true;
    ::usleep(1000);
  }
  return false;
}

// Every way a desktop ends a game saves it: a closed terminal (SIGHUP) as Ctrl+C and kill do, and a
// signal that comes while the game is still starting, before any frame.
TEST(IngotExecutableTest, EverySignalThatEndsTheGameSavesItEvenDuringStartUp) {
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    engine::test::TempDir dir;
    const fs::path data = dir.Path() / "data";
    Running game({"--headless", "--data-dir", data.string()}, dir.Path() / "output");
    // Under way: start-up has reached its end.
    ASSERT_TRUE(WaitFor([&] { return AnalyticsStarted(data); }, 60));
    game.Signal(signal);
    const int status = game.Wait(60);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status))
                                : "exit " + std::to_string(WEXITSTATUS(status)))
        << "\n"
        << engine::ReadFileText(dir.Path() / "output").value_or("");
    if (!fs::exists(data / "prefs.json")) {
      ADD_FAILURE() << "nothing saved on the way out";
      continue;
    }
    EXPECT_EQ(Stored(data)->GetInt("is_first_launch", 1), 0) << "the quit path ran";
  }
  // A signal while the game is still reading what it was given (here a long replay): the game ends
  // as asked, it is not killed.
  engine::test::TempDir dir;
  nlohmann::json replay = nlohmann::json::parse(*engine::ReadFileText(fs::path(INGOT_REPLAYS_DIR) / "level1.replay"));
  auto& events = replay["input"]["events"];
  const nlohmann::json last = events.back();
  for (int i = 0; i < 200000; ++i) events.push_back(last);
  const fs::path file = dir.Write("long.replay", replay.dump());
  Running game({"--headless", "--replay", file.string()}, dir.Path() / "output");
  // It has read the file and takes it apart now, long before its first frame.
  const auto size = static_cast<long long>(fs::file_size(file));
  ASSERT_TRUE(WaitFor([&] { return game.BytesRead() >= size; }, 30));
  game.Signal(SIGTERM);
  const int status = game.Wait(60);
  EXPECT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status))
                                                         : "exit " + std::to_string(WEXITSTATUS(status)))
                                 << "\n"
                                 << engine::ReadFileText(dir.Path() / "output").value_or("");
}

// A player's run in a window, kept by scripts/make_replay. When a change of the rules changes how a
// match plays, this fails: make the recording again, on purpose.
TEST(IngotExecutableTest, TheKeptRecordingOfAPlayersRunReplaysToTheSameEnd) {
  const std::string file = std::string(INGOT_REPLAYS_DIR) + "/level1.replay";
  const auto recorded = nlohmann::json::parse(*engine::ReadFileText(file));
  const std::string hash = recorded["end"]["hash"];
  // A recording with hardly any input would replay to the same end without exercising touch, so
  // the file must hold more than 100 events.
  ASSERT_GT(recorded["input"]["events"].size(), 100u) << "a run with a finger on the screen";
  const Outcome run = Ingot("--headless --replay " + file);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("ended as recorded"), std::string::npos) << run.output;
  // The program's own verdict is checked above. This compares the hash it prints with the one read
  // from the file, so the two do not rest on the same comparison.
  EXPECT_NE(run.output.find("positions " + hash), std::string::npos) << run.output;
}

TEST(IngotExecutableTest, ARecordedRunReplaysAndAChangedOneIsCaught) {
  engine::test::TempDir dir;
  const std::string file = (dir.Path() / "run.replay").string();
  const Outcome recorded =
      Ingot("--headless --autoplay --seed 12 --frames 700 --record " + file + " --data-dir " + dir.Path().string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  // Neither seed nor frame count is passed: the replay has to take what it needs from the
  // recording.
  const Outcome replayed = Ingot("--headless --replay " + file);
  EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("ended as recorded"), std::string::npos) << replayed.output;

  // Another seed in the file plays another match: the replay says how it differs.
  auto j = nlohmann::json::parse(*engine::ReadFileText(file));
  // Only the seed changes, from 12 to 13, while the recorded end stays as it was. The run
  // therefore plays normally but finishes elsewhere, which is reported with exit code 3, apart
  // from the 2 of a refused command line or file.
  j["seed"] = 13;
  std::ofstream(file) << j.dump();
  const Outcome changed = Ingot("--headless --replay " + file);
  EXPECT_EQ(changed.exitCode, 3) << changed.output;
  EXPECT_NE(changed.output.find("ended differently"), std::string::npos) << changed.output;
  EXPECT_NE(changed.output.find("positions hash"), std::string::npos) << changed.output;

  EXPECT_EQ(Ingot("--headless --replay " + file + " --seed 3").exitCode, 2) << "the seed is the recording's";
  // Valid JSON that lacks the seed, input and end of a recording. It must be refused with a
  // message that begins with the file's path, not replayed on defaults.
  std::ofstream(file) << "{\"version\": 1}";
  const Outcome broken = Ingot("--headless --replay " + file);
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_NE(broken.output.find(file + ": "), std::string::npos) << broken.output;
}

}  // namespace
