/*
 * Runs the preferences store against real files in temporary directories, then checks how the data
 * directory is chosen. Most tests take one path: build a store on a file, Load, set values in
 * memory, Save, then open another store on the same file to see what reached the disk. The first
 * store to use a file holds it for as long as it lives, so inner scopes end one store before the
 * next has to save. Log captures start just before the calls whose messages are counted. Two tests
 * fork, because holding a file and dying in mid-save concern whole processes.
 */
#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/prefs/data_directory.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Looks at the directory itself, not below it, and returns the files in no fixed order, so callers
// use the count or the single element. A directory that does not exist makes the iterator throw.
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
  return out;
}

TEST(PrefsStoreTest, ValuesStayInMemoryUntilSavedAndReadBackByKind) {
  test::TempDir dir;
  // The test does not create the "data" directory, so Save can only succeed by making the parent
  // directory too.
  const fs::path file = dir.Path() / "data" / "prefs.json";
  {
    // The next launch's store is the only one on the file.
    PrefsStore store(file);
    EXPECT_EQ(store.Load(), PrefsStore::LoadResult::Missing);
    store.SetInt("lives", -3);
    store.SetFloat("volume", 0.1f);
    // JSON has no literal for infinity, so this value needs a written form of its own to survive
    // the round trip.
    store.SetFloat("odd", std::numeric_limits<float>::infinity());
    store.SetString("name", "Zoë \"the\" 1st\n");
    store.SetString("empty", "");
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(file)) << "nothing reaches the disk before Save";
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
  }

  PrefsStore again(file);
  ASSERT_EQ(again.Load(), PrefsStore::LoadResult::Loaded);
  EXPECT_EQ(again.GetInt("lives"), -3);
  // Compared exactly, not within a tolerance: the number in the file needs enough digits to give
  // back the same float, although 0.1 has no exact binary form.
  EXPECT_EQ(again.GetFloat("volume"), 0.1f);
  EXPECT_TRUE(std::isinf(again.GetFloat("odd")));
  EXPECT_EQ(again.GetString("name"), "Zoë \"the\" 1st\n");
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetString("missing", "fallback"), "fallback");
  // "name" holds a string and "lives" an int. Asking for the wrong kind gives the caller's default
  // without converting the value.
  EXPECT_EQ(again.GetInt("name", 9), 9) << "a key of another kind reads as the default";
  EXPECT_EQ(again.GetString("lives", "x"), "x");

  again.SetInt("name", 5);
  EXPECT_EQ(again.GetInt("name"), 5) << "writing another kind replaces the value";
  again.DeleteKey("lives");
  EXPECT_FALSE(again.HasKey("lives"));
  again.DeleteAll();
  EXPECT_EQ(again.Count(), 0u);
  ASSERT_TRUE(again.Save());
  PrefsStore third(file);  // reads beside the holder
  // An emptied store that was saved is still a file, so it loads as Loaded with no values, not as
  // Missing.
  EXPECT_EQ(third.Load(), PrefsStore::LoadResult::Loaded);
  EXPECT_EQ(third.Count(), 0u);
}

TEST(PrefsStoreTest, AnUnreadableStoreIsSetAsideAndTheGameStartsOnDefaults) {
  struct Case {
    const char* name;
    std::string contents;
  };
  // The "torn" case cuts the last 9 characters, `nt": 1}}}`, which leaves text that stops inside
  // the key "int".
  const std::string good = R"({"format": "ingot-prefs", "version": 1, "values": {"a": {"int": 1}}})";
  // Some of these do not parse at all; others are valid JSON with the wrong shape, format or
  // version. 1e300 must be range-checked before it becomes an int, since that conversion is
  // undefined in C++ when the value does not fit. The 100,000 nested brackets would exhaust the
  // stack of a recursive parser that has no depth limit.
  const Case cases[] = {
      {"garbage", "\x01\x02 not json"},
      {"torn", good.substr(0, good.size() - 9)},
      {"empty file", ""},
      {"another format", R"({"values": {}})"},
      {"a newer version", R"({"format": "ingot-prefs", "version": 2, "values": {}})"},
      {"a format that is not text", R"({"format": 1, "version": 1, "values": {}})"},
      {"a version that is text", R"({"format": "ingot-prefs", "version": "1", "values": {}})"},
      {"a version too large for an int", R"({"format": "ingot-prefs", "version": 1e300, "values": {}})"},
      {"values that are a list", R"({"format": "ingot-prefs", "version": 1, "values": [1]})"},
      {"a top level that is a list", R"([{"format": "ingot-prefs"}])"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each case, so that exactly one set-aside file can be expected below.
    test::TempDir dir;
    const fs::path file = dir.Write("prefs.json", c.contents);
    ScopedLogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(store.Load(), PrefsStore::LoadResult::SetAside);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_FALSE(fs::exists(file));
    const auto aside = SetAsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store.SetAsidePath(), aside[0]);
    EXPECT_EQ(ReadFileText(aside[0]), c.contents) << "the bad file is kept as it was";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(aside[0].string()), 1) << "the log says where it went";
    // Setting the bad file aside frees its name, so the same store can go on and save a new file
    // there.
    store.SetInt("fresh", 1);
    ASSERT_TRUE(store.Save());
    PrefsStore next(file);
    EXPECT_EQ(next.Load(), PrefsStore::LoadResult::Loaded);
    EXPECT_EQ(next.GetInt("fresh"), 1);
  }
  // A second bad file in the same second gets a name of its own.
  test::TempDir dir;
  for (int i = 0; i < 2; ++i) {
    // The first Load moved its file away, so this puts a new bad one at the same path. If both
    // were given the same name when set aside, the second would replace the first and the count
    // would be 1.
    dir.Write("prefs.json", "bad " + std::to_string(i));
    PrefsStore store(dir.Path() / "prefs.json");
    EXPECT_EQ(store.Load(), PrefsStore::LoadResult::SetAside);
  }
  EXPECT_EQ(SetAsideFiles(dir.Path()).size(), 2u);
}

TEST(PrefsStoreTest, ABadEntryDropsOnlyItself) {
  test::TempDir dir;
  // Thirteen entries, ten of them bad. "big" is 2^32 and "small" is -2^31 - 1, one below the
  // lowest 32-bit int. 1e39 is above the largest float, about 3.4e38. "two kinds" is refused as a
  // whole, although each half would be valid alone.
  const fs::path file = dir.Write("prefs.json", R"({"format": "ingot-prefs", "version": 1, "values": {
    "level": {"int": 4},
    "kind": {"bool": true},
    "big": {"int": 4294967296},
    "small": {"int": -2147483649},
    "fraction": {"int": 1.5},
    "text float": {"float": "1.5"},
    "two kinds": {"int": 1, "string": "x"},
    "not an object": 7,
    "string number": {"string": 5},
    "beyond a float": {"float": 1e39},
    "bad bytes": {"bytes": "5g"},
    "name": {"string": "Goldie"},
    "volume": {"float": 0.5}}})");
  ScopedLogCapture log;
  PrefsStore store(file);
  ASSERT_EQ(store.Load(), PrefsStore::LoadResult::Loaded);
  // 13 entries less 10 dropped: "level", "name" and "volume" remain.
  EXPECT_EQ(store.Count(), 3u);
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_EQ(store.GetString("name"), "Goldie");
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_EQ(store.GetInt("big", -1), -1) << "a dropped entry reads as its default";
  EXPECT_TRUE(fs::exists(file)) << "the file is read, not set aside";
  EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 10) << "one warning per dropped entry";
  // The key stands in the path as written, space included, and the reason follows the last colon.
  EXPECT_EQ(log.Count(file.string() + ": at /values/two kinds: "), 1) << "the warning names the file and the entry";
}

TEST(PrefsStoreTest, AStoreThatCannotBeReadIsKeptAndNotOverwritten) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // Both things exist at the path but are not regular files. Opening a pipe for reading normally
  // blocks until a writer appears, so a Load that simply opened it would hang the test here.
  const Case cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    c.make(file);
    ScopedLogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(store.Load(), PrefsStore::LoadResult::Unreadable);
    EXPECT_FALSE(store.CanSave());
    EXPECT_TRUE(SetAsideFiles(dir.Path()).empty()) << "an I/O error is not corruption";
    EXPECT_EQ(log.Count(file.string()), 1);
    // Setting a value still works in memory; it is Save that refuses, and it logs its own message.
    store.SetInt("progress", 1);
    EXPECT_FALSE(store.Save()) << "defaults must not replace what could not be read";
    EXPECT_EQ(log.Count("not saved"), 1);
    // The third character of the name tells the cases apart: 'd' in "a directory", 'p' in "a
    // pipe". The thing at the path must still be what `make` put there.
    EXPECT_EQ(fs::status(file).type(), c.name[2] == 'd' ? fs::file_type::directory : fs::file_type::fifo);
  }
  // Readable again on the next launch: saved as usual.
  test::TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  fs::create_directory(file);
  {
    // Ends before `next` is built, so `next` cannot find the file held by an earlier store.
    PrefsStore first(file);
    EXPECT_EQ(first.Load(), PrefsStore::LoadResult::Unreadable);
  }
  fs::remove(file);
  dir.Write("prefs.json", R"({"format": "ingot-prefs", "version": 1, "values": {"k": {"int": 3}}})");
  PrefsStore next(file);
  EXPECT_EQ(next.Load(), PrefsStore::LoadResult::Loaded);
  EXPECT_TRUE(next.CanSave());
  EXPECT_TRUE(next.Save());
}

TEST(PrefsStoreTest, ASecondStoreOnTheSameFileKnowsItIsInUseAndWritesNothing) {
  test::TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  PrefsStore first(file);
  first.Load();
  first.SetInt("level", 3);
  // Saved before `second` loads, so that there is a level 3 on disk for it to read.
  ASSERT_TRUE(first.Save());

  ScopedLogCapture log;
  PrefsStore second(file);
  EXPECT_EQ(second.Load(), PrefsStore::LoadResult::Loaded);
  EXPECT_TRUE(second.InUseElsewhere());
  EXPECT_FALSE(second.CanSave());
  EXPECT_EQ(second.GetInt("level"), 3) << "it reads the player's progress";
  EXPECT_EQ(log.Count("in use"), 1);
  // Changes only the memory of `second`; the refused Save keeps the 1 away from the file.
  second.SetInt("level", 1);
  EXPECT_FALSE(second.Save());

  first.SetInt("level", 4);
  ASSERT_TRUE(first.Save()) << "the first one keeps saving";
  {
    // Built while `first` and `second` are both alive, so the 4 it reads can only have come
    // through the file.
    PrefsStore reader(file);
    // The lock stays with `first`; a reader still sees the first's values.
    EXPECT_EQ(reader.Load(), PrefsStore::LoadResult::Loaded);
    EXPECT_EQ(reader.GetInt("level"), 4);
  }
  // Two processes: the other process holds the store until it ends.
  int ready[2], done[2];
  // `ready` carries a byte from child to parent once the child has loaded; `done` carries one back
  // when the child may end. Together they fix the order: the child loads, the parent loads, the
  // child exits.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  test::TempDir other;
  const fs::path shared = other.Path() / "prefs.json";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child keeps its store open while it waits on `done`, and reports through its exit code
  // whether it found the file in use. _exit runs no destructors, so it tears down neither the
  // store nor its copies of the parent's objects; the hold has to end with the process itself.
  if (pid == 0) {
    PrefsStore child(shared);
    child.Load();
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(child.InUseElsewhere() ? 1 : 0);
  }
  char c = 0;
  // Blocks until the child has loaded, so the parent's store is certain to come second.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  {
    PrefsStore parent(shared);
    parent.Load();
    EXPECT_TRUE(parent.InUseElsewhere());
  }
  (void)!::write(done[1], &c, 1);
  // The child must be gone before `after` is built, as it holds the file until it ends. Exit code
  // 0 means that the child had found the file free.
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  PrefsStore after(shared);
  after.Load();
  EXPECT_FALSE(after.InUseElsewhere()) << "the lock ends with its process";
  EXPECT_TRUE(after.CanSave());
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST(PrefsStoreTest, SavesUseATemporaryFileOfTheirOwnAndLeaveNoneBehind) {
  test::TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  // What earlier writers killed in the middle of a save left behind.
  dir.Write("prefs.json.tmp", "old");
  // Leftovers with a bare ".tmp" or with two further parts after it are cleared away. The next
  // file shares only the prefix, so it counts as somebody else's and must stay.
  dir.Write("prefs.json.tmp-123-abcdef", "old");
  dir.Write("prefs.json.tmp-unrelated", "old");
  PrefsStore store(file);
  store.Load();
  store.SetInt("k", 1);
  ASSERT_TRUE(store.Save());
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  // Directory order is not fixed, so the names are sorted before the comparison. The lock file is
  // expected because `store` is still alive.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "prefs.json.lock", "prefs.json.tmp-unrelated"}));
}

TEST(PrefsStoreTest, ASaveTheDiskRefusesIsReportedAndKeepsTheValues) {
  test::TempDir dir;
  dir.Write("blocker", "a file where a directory should be");
  // The parent of the store's path is a regular file, so no directory can be made there and the
  // save fails whatever rights the user running the test has.
  PrefsStore store(dir.Path() / "blocker" / "prefs.json");
  store.SetInt("k", 1);
  ScopedLogCapture log;
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.Count("preferences: not saved"), 1);
  // After a failed save the values still count as unsaved, so the caller can see that there is
  // something left to write.
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetInt("k"), 1);

  // A store without a path has no file to fail on: Save succeeds and Load reports Missing.
  PrefsStore memoryOnly;
  memoryOnly.SetInt("k", 2);
  EXPECT_TRUE(memoryOnly.Save());
  EXPECT_EQ(memoryOnly.Load(), PrefsStore::LoadResult::Missing);
}

TEST(PrefsStoreTest, TextThatIsNotUtf8IsKeptByteForByteOrRefusedAtTheCall) {
  test::TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  // In UTF-8 the byte 0xEB opens a three-byte sequence, so at the end of a string it is not valid.
  const std::string latin1 = "Zo\xeb";              // "Zoë" in Latin-1
  const std::string cut = "\xe2\x82 and \xff\xfe";  // a torn sequence and bytes UTF-8 never uses
  {
    PrefsStore store(file);
    store.Load();
    store.SetString("name", latin1);
    store.SetString("cut", cut);
    store.SetString("plain", "Goldie");
    // Two keys that differ only in bytes that are not UTF-8: stored, they would be one.
    ScopedLogCapture log;
    store.SetInt("level\xfe", 1);
    store.SetInt("level\xff", 2);
    EXPECT_FALSE(store.HasKey("level\xfe")) << "a key that is not UTF-8 is refused where it is set";
    EXPECT_FALSE(store.HasKey("level\xff"));
    // One error for each SetInt. The HasKey calls with the same keys have run by now and add
    // nothing to the count.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(log.Count("is not UTF-8"), 2);
    ASSERT_TRUE(store.Save());
  }
  PrefsStore again(file);
  ASSERT_EQ(again.Load(), PrefsStore::LoadResult::Loaded);
  EXPECT_EQ(again.GetString("name"), latin1);
  EXPECT_EQ(again.GetString("cut"), cut);
  EXPECT_EQ(again.GetString("plain"), "Goldie");
  EXPECT_EQ(again.Count(), 3u);
  // The file stays JSON that any reader takes; text that is UTF-8 is written as it reads.
  const auto text = ReadFileText(file);
  ASSERT_TRUE(text);
  // Pins the layout as well as the value: a space after the key's colon, none inside the entry.
  EXPECT_NE(text->find("\"plain\": {\"string\":\"Goldie\"}"), std::string::npos) << *text;
}

TEST(PrefsStoreTest, AStoreLoadWouldSetAsideIsNeverWritten) {
  test::TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  {
    PrefsStore store(file);
    store.Load();
    store.SetInt("level", 5);
    store.SetString("notes", "short");
    ScopedLogCapture log;
    // Over the size a store file may have: the value is refused and the store stays one that loads.
    store.SetString("notes", std::string(17u << 20, 'x'));
    EXPECT_EQ(store.GetString("notes").size(), 5u) << "the value before stays";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Escaping counts: a control byte takes six in the file.
    store.SetString("escaped", std::string(3u << 20, '\x01'));
    EXPECT_FALSE(store.HasKey("escaped"));
    store.SetString("fits", std::string(1u << 20, 'y'));
    EXPECT_TRUE(store.HasKey("fits"));
    ASSERT_TRUE(store.Save());
  }
  PrefsStore again(file);
  EXPECT_EQ(again.Load(), PrefsStore::LoadResult::Loaded);
  EXPECT_EQ(again.GetInt("level"), 5) << "the progress is still there";
  EXPECT_EQ(again.GetString("fits").size(), 1u << 20);
}

// The writer: saves generation after generation, each with a large payload derived from its
// number, and reports every completed save through the pipe. Never returns.
[[noreturn]] void WriteForever(const fs::path& file, int reportFd) {
  PrefsStore store(file);
  store.Load();
  // Goes on from the number in the file, so generations keep rising from one round to the next.
  std::int32_t generation = store.GetInt("generation");
  for (;;) {
    ++generation;
    store.SetInt("generation", generation);
    // The letter follows from the number: generation 27 gives 27 % 26 = 1, so 'b'. A file that
    // mixed two saves would show a letter that does not fit its number. The size gives a kill time
    // to land during the write.
    store.SetString("payload", std::string(200'000, static_cast<char>('a' + generation % 26)));
    // Reported only after Save has returned true, so a number in the pipe stands for a finished
    // save. A write this small to a pipe is not split, so the parent reads whole numbers.
    if (store.Save()) (void)!::write(reportFd, &generation, sizeof generation);
  }
}

TEST(PrefsStoreTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewStore) {
  test::TempDir dir;
  const fs::path file = dir.Path() / "prefs.json";
  // The fixed seed repeats the same delays on each run, though not the scheduling of the
  // processes.
  std::mt19937 random(12345);
  std::int32_t committed = 0;
  int killsDuringSave = 0;
  // A save in the middle of writing has a temporary file of its own beside the store.
  const auto temporaries = [&] {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.Path()))
      if (e.path().filename().string().starts_with("prefs.json.tmp-")) out.push_back(e.path());
    return out;
  };
  for (int round = 0; round < 80; ++round) {
    // Odd rounds kill the moment a save has begun writing; even rounds at a random moment, with
    // whatever an earlier kill left behind.
    const bool midWrite = round % 2 == 1;
    // A temporary file left by an earlier kill would end the wait below at once, before this
    // round's writer had begun a save.
    if (midWrite)
      for (const fs::path& t : temporaries()) fs::remove(t);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Each side closes the pipe end it does not use. The child never gets past this block, because
    // WriteForever does not return.
    if (pid == 0) {
      ::close(fds[0]);
      WriteForever(file, fds[1]);
    }
    ::close(fds[1]);
    // Once the writer is under way, kill it during one of its next saves.
    std::int32_t reported;
    // Blocks until the first save of this round is complete, so there is a store to check whenever
    // the kill comes.
    ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    committed = reported;
    if (midWrite) {
      // The reported save has renamed its temporary file away: the next one to appear is a save
      // in the middle of writing.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (temporaries().empty()) ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writer stalled";
    } else {
      ::usleep(std::uniform_int_distribution<int>(0, 3000)(random));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Confirms that the writer was killed and did not end by itself. More reports may have arrived
    // before the kill; the loop below drains them so that `committed` is the last one. It ends
    // because the dead child and the parent have both closed their write ends.
    ASSERT_TRUE(WIFSIGNALED(status));
    while (::read(fds[0], &reported, sizeof reported) == sizeof reported) committed = reported;
    ::close(fds[0]);
    // A temporary file still present means that the kill fell between its creation and its rename.
    if (!temporaries().empty()) ++killsDuringSave;

    PrefsStore reader(file);
    const auto result = reader.Load();
    ASSERT_EQ(result, PrefsStore::LoadResult::Loaded) << "round " << round;
    const std::int32_t generation = reader.GetInt("generation");
    // The save in flight may have reached its rename before the kill, without being reported.
    EXPECT_TRUE(generation == committed || generation == committed + 1)
        << "round " << round << ": read " << generation << ", last reported " << committed;
    // The payload must belong to the generation just read, which shows that number and payload
    // came from one save.
    EXPECT_EQ(reader.GetString("payload"), std::string(200'000, static_cast<char>('a' + generation % 26)));
    committed = generation;
  }
  // The writers load the store too, in processes whose Load result is not checked. A file that one
  // of them judged corrupt would show up here.
  EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
  EXPECT_GT(committed, 0);
  EXPECT_GT(killsDuringSave, 0) << "some kills should land in the middle of a save";
}

TEST(DataDirectoryTest, TheFlagThenTheVariableThenTheXdgDataHome) {
  const char* savedDir = std::getenv(kDataDirectoryVariable);
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied at once, because the setenv calls below may invalidate what getenv returned. Afterwards
  // the pointers serve only to tell a variable that was unset from one that was empty.
  const std::string keepDir = savedDir ? savedDir : "", keepXdg = savedXdg ? savedXdg : "",
                    keepHome = savedHome ? savedHome : "";

  ::setenv(kDataDirectoryVariable, "/from/variable", 1);
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  ::setenv("HOME", "/home/player", 1);
  // The flag and the variable are taken as the whole path, while the application name is appended
  // to the XDG and home directories.
  EXPECT_EQ(UserDataDirectory("ingot", "/from/flag"), fs::path("/from/flag"));
  EXPECT_EQ(UserDataDirectory("ingot"), fs::path("/from/variable"));
  ::unsetenv(kDataDirectoryVariable);
  EXPECT_EQ(UserDataDirectory("ingot"), fs::path("/xdg/ingot"));
  ::setenv("XDG_DATA_HOME", "relative/xdg", 1);
  EXPECT_EQ(UserDataDirectory("ingot"), fs::path("/home/player/.local/share/ingot")) << "only an absolute XDG path";
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(UserDataDirectory("ingot"), fs::path("/home/player/.local/share/ingot"));

  const auto restore = [](const char* name, const char* was, const std::string& value) {
    if (was) {
      ::setenv(name, value.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  // The environment belongs to the whole process, so tests that run later would otherwise see
  // these paths.
  restore(kDataDirectoryVariable, savedDir, keepDir);
  restore("XDG_DATA_HOME", savedXdg, keepXdg);
  restore("HOME", savedHome, keepHome);
}

}  // namespace
}  // namespace engine
