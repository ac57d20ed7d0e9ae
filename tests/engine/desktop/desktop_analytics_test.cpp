// The desktop's analytics log: whole lines only, a disk that refuses said so, and an installation id
// that is mended when it is not one.
#include "engine/desktop/desktop_analytics.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string AnalyticsText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> LogLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A launch after a write that was cut short (a full disk, a kill) finds a last line without its
// newline: the next event starts on a line of its own instead of being glued to the torn piece.
TEST(DesktopAnalyticsTest, AnEventAfterATornLastLineStartsALineOfItsOwn) {
  test::TempDir dir;
  const std::string whole = R"({"event":"consent","granted":true})";
  const std::string torn = R"({"time":"2026-03-14T12:00:00.000Z","event":"af_le)";
  dir.Write(DesktopAnalytics::kLogFile, whole + "\n" + torn);
  DesktopAnalytics analytics(dir.Path());
  analytics.SetUserConsent(true);
  analytics.SetUserConsent(true);
  const std::vector<std::string> lines = LogLines(analytics.LogPath());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], whole);
  EXPECT_EQ(lines[1], torn) << "the torn piece stays a line of its own";
  for (std::size_t i = 2; i < lines.size(); ++i)
    EXPECT_EQ(nlohmann::json::parse(lines[i], nullptr, false).value("event", ""), "consent") << lines[i];
  EXPECT_EQ(AnalyticsText(analytics.LogPath()).back(), '\n');
}

// A disk that refuses the line (here /dev/full, which fails every write with "No space left on
// device") is said in the log, once while it goes on refusing, and again when lines get through.
TEST(DesktopAnalyticsTest, ALineTheDiskRefusesIsSaid) {
  test::TempDir dir;
  fs::create_symlink("/dev/full", dir.Path() / DesktopAnalytics::kLogFile);
  DesktopAnalytics analytics(dir.Path());
  ScopedLogCapture log;
  analytics.SetUserConsent(true);
  analytics.SetUserConsent(true);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "said once while the disk refuses";
  EXPECT_EQ(log.Count(analytics.LogPath().string()), 1);
  EXPECT_EQ(log.Count("No space left on device"), 1);
  fs::remove(dir.Path() / DesktopAnalytics::kLogFile);
  analytics.SetUserConsent(true);
  EXPECT_EQ(log.Count("2 events were lost"), 1);
  EXPECT_EQ(LogLines(analytics.LogPath()).size(), 1u);
}

// The stored id is text the game made; anything else there (bytes that are not UTF-8, control
// characters, an empty or overlong line) is replaced by a new id, and the attribution starts.
TEST(DesktopAnalyticsTest, AnInstallationIdThatIsNotOneIsReplacedAndTheStartIsLogged) {
  for (const std::string& stored : {std::string("\xff\xfe\x01\n"),
                                    std::string("ab\x01"
                                                "cd\n"),
                                    std::string(4000, 'a'), std::string("\n")}) {
    SCOPED_TRACE(stored.substr(0, 16));
    test::TempDir dir;
    dir.Write(DesktopAnalytics::kUserIdFile, stored);
    DesktopAnalytics analytics(dir.Path());
    analytics.SetUserConsent(true);
    analytics.Init("key", false);
    EXPECT_TRUE(analytics.IsStarted());
    const std::vector<std::string> lines = LogLines(analytics.LogPath());
    ASSERT_EQ(lines.size(), 2u);
    const auto start = nlohmann::json::parse(lines[1], nullptr, false);
    ASSERT_TRUE(start.is_object()) << lines[1];
    EXPECT_EQ(start["event"], "start");
    const std::string id = start["user"];
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(AnalyticsText(dir.Path() / DesktopAnalytics::kUserIdFile), id + "\n") << "the stored id is mended";
  }
  // One of the game's ids is kept as it is.
  test::TempDir dir;
  dir.Write(DesktopAnalytics::kUserIdFile, "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0\n");
  DesktopAnalytics analytics(dir.Path());
  EXPECT_EQ(analytics.UserId(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
}

// A kill in the middle of storing the id leaves its temporary file; the next start removes those of
// writers that have ended, and leaves alone what another game on the same directory may be writing
// now (no lock says which game keeps these files, unlike the games service's).
TEST(DesktopAnalyticsTest, TemporariesOfTheIdThatAKillLeftAreRemovedAtStart) {
  test::TempDir dir;
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string file = DesktopAnalytics::kUserIdFile;
  const std::string killed = file + ".tmp-" + std::to_string(ended) + "-a1B2c3";
  const std::string writing = file + ".tmp-" + std::to_string(::getppid()) + "-QwErTy";
  const std::string ours = file + ".tmp-" + std::to_string(::getpid()) + "-zzzzzz";
  for (const std::string& name : {killed, writing, ours, file + ".tmp-mine", std::string("notes.txt")})
    dir.Write(name, "0f1e2d3c-4b5a-6978-87");
  DesktopAnalytics analytics(dir.Path());
  EXPECT_FALSE(fs::exists(dir.Path() / killed)) << "its writer has ended";
  EXPECT_TRUE(fs::exists(dir.Path() / writing)) << "its writer still runs";
  EXPECT_TRUE(fs::exists(dir.Path() / ours)) << "this process may be writing it";
  EXPECT_TRUE(fs::exists(dir.Path() / (file + ".tmp-mine"))) << "not a temporary of ours";
  EXPECT_TRUE(fs::exists(dir.Path() / "notes.txt"));
}

}  // namespace
}  // namespace engine
