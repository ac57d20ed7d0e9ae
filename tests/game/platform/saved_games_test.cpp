// The game progress in the saved games: typed values, and nothing lost on any failure.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"
#include "game/app/scheduler.h"
#include "game/platform/kx_local_user_gpgs.h"
#include "game/platform/kx_saved_games_gpgs.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

using engine::JavaArgs;
using SG = KxSavedGamesGPGS;

// The plugin answers as a signed-in player's would; the test plays the saved games' answers.
class SavedGamesCallsTest : public ::testing::Test {
 protected:
  // Both answers are set before a test can call Initialize, so it goes past sign-in and permission
  // without waiting. The last test calls this again after ClassState::ResetAll, to subscribe to
  // the fresh class state.
  void SetUp() override {
    env.plugin.SetResult("KxLocalUserGPGSIsAuthenticated", true);
    env.plugin.SetResult("KxSocialGPGSHasPermission", true);
    // The entry records IsLoaded() at the moment the subscriber is called. An expected
    // "load:ok,loaded" therefore also proves that the flag was set before the event was raised,
    // which a check made afterwards could not show.
    SG::OnProgressLoad += engine::Delegate<void(bool)>::Lambda(this, 1, [this](bool ok) {
      events.push_back(std::string("load:") + (ok ? "ok" : "failed") + (SG::IsLoaded() ? ",loaded" : ""));
    });
    SG::OnProgressSaved += engine::Delegate<void(bool)>::Lambda(
        this, 2, [this](bool ok) { events.push_back(std::string("save:") + (ok ? "ok" : "failed")); });
  }
  // The load callback is argument 1 of the recorded KxSavedGamesGPGSSetCallbacks call and the save
  // callback is argument 0. A test must therefore have called Initialize, with the player signed
  // in, before it can answer through Loaded or Saved.
  void Loaded(const std::string& text) {
    env.plugin.ProxyArgument("KxSavedGamesGPGSSetCallbacks", 1)->OnCallback(JavaArgs{text});
  }
  void Saved(bool ok) { env.plugin.ProxyArgument("KxSavedGamesGPGSSetCallbacks", 0)->OnCallback(JavaArgs{ok}); }
  std::size_t CallsTo(const char* method) const { return env.plugin.CallsTo(method).size(); }

  test::GameTestEnv env;
  std::vector<std::string> events;
};

// Nothing here calls Initialize: the setters and getters work on the map in memory alone, before a
// load has happened.
TEST_F(SavedGamesCallsTest, TypedValuesAndTheirConversions) {
  SG::SetInt("level", 5);
  SG::SetBool("sound", true);
  SG::SetDouble("ratio", 0.25);
  SG::SetString("name", "Goldie");
  SG::SetDateTime("when", DateTime::FromCivil(2026, 3, 14, 12, 30, 0, DateTimeKind::Utc));
  EXPECT_EQ(SG::GetInt("level"), 5);
  EXPECT_EQ(SG::GetString("level"), "5");
  EXPECT_FALSE(SG::GetBool("absent"));
  EXPECT_EQ(SG::GetInt("absent", 9), 9);
  EXPECT_DOUBLE_EQ(SG::GetFloat("ratio"), 0.25f);
  EXPECT_EQ(SG::GetDateTime("when"), DateTime::FromCivil(2026, 3, 14, 12, 30, 0, DateTimeKind::Utc));
  // The keys come out in alphabetical order, not in the order they were set (level, sound, ratio,
  // name, when), so the text can be compared as a whole.
  EXPECT_EQ(SG::ProgressJson(),
            R"({"level":5,"name":"Goldie","ratio":0.25,"sound":true,"when":"2026-03-14T12:30:00.000Z"})");
  engine::ScopedLogCapture log;
  EXPECT_EQ(SG::GetInt("name", -1), -1) << "a value of another type reads as the default";
  EXPECT_EQ(SG::GetDateTime("level"), SG::DEFAULT_DATETIME_VALUE);
  // One line comes from reading "Goldie" as an integer and one from reading 5 as a date. The reads
  // of the absent key took place before the capture began and are not part of this count.
  EXPECT_EQ(log.Count("holds no"), 2);
}

TEST_F(SavedGamesCallsTest, ALoadReplacesTheMapAndSubscribersAlreadySeeItLoaded) {
  SG::Initialize();
  EXPECT_EQ(CallsTo("KxSavedGamesGPGSInit"), 1u);
  EXPECT_EQ(CallsTo("KxSavedGamesGPGSLoadGameProgress"), 1u);
  Loaded(R"({"level": 5, "name": "Goldie"})");
  EXPECT_EQ(events, (std::vector<std::string>{"load:ok,loaded"}));
  EXPECT_EQ(SG::GetInt("level"), 5) << "the loaded number is converted";
  SG::Initialize();
  EXPECT_EQ(CallsTo("KxSavedGamesGPGSInit"), 1u) << "once per process";

  // A save that fails keeps the values and loads nothing over them; the next save carries them.
  SG::SetInt("level", 6, true);
  // SetInt was called with true as its third argument, which sends a save at once; this is the
  // answer to that save.
  Saved(false);
  EXPECT_EQ(SG::GetInt("level"), 6);
  EXPECT_TRUE(SG::IsLoaded());
  // Still the one load that Initialize asked for: a failed save must not fetch the stored
  // progress, since that would replace level 6 with the older 5.
  EXPECT_EQ(CallsTo("KxSavedGamesGPGSLoadGameProgress"), 1u);
  SG::Save();
  // The last recorded call carries the whole map, so the loaded name travels with the changed
  // level. This second save gets no answer, which is why the events below hold a single save
  // entry.
  EXPECT_EQ(env.plugin.CallsTo("KxSavedGamesGPGSSaveGameProgress").back().ToString(),
            R"(KxSavedGamesGPGSSaveGameProgress("{"level":6,"name":"Goldie"}"))");
  EXPECT_EQ(events, (std::vector<std::string>{"load:ok,loaded", "save:failed"}));
}

// Until the stored copy has answered, a save could overwrite more than this device knows: it is
// refused, and said so in a player's build too.
TEST_F(SavedGamesCallsTest, NoSaveGoesOutBeforeTheStoredCopyHasAnswered) {
  engine::Log::SetDevelopmentBuild(false);
  SG::SetString("name", "Goldie");
  SG::Initialize();
  engine::ScopedLogCapture log;
  SG::Save();
  SG::SetInt("level", 2, true);
  EXPECT_EQ(CallsTo("KxSavedGamesGPGSSaveGameProgress"), 0u) << "a partial map never overwrites the stored one";
  EXPECT_EQ(events, (std::vector<std::string>{"save:failed", "save:failed"}));
  EXPECT_EQ(log.Count("not saved before the stored progress has loaded"), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  Loaded("{}");
  EXPECT_TRUE(SG::IsLoaded()) << "nothing saved yet is a load too";
  engine::Log::SetDevelopmentBuild(true);
}

// A load that brings nothing readable (nothing stored, or a copy damaged in the cloud) is an answer
// too: the values on this device stay, a damaged copy is kept in the log, and the next save goes out
// and replaces it; before, every later save was refused for good.
TEST_F(SavedGamesCallsTest, ALoadWithNothingReadableKeepsTheMapAndTheNextSaveGoesOut) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"nothing stored", ""},
      {"not JSON", "not json"},
      {"cut short", "{\"level\": 3, \"na\x01"},
      {"not an object", "[1,2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClassState::ResetAll();
    env.plugin.Clear();
    events.clear();
    SetUp();
    engine::Log::SetDevelopmentBuild(false);
    SG::SetString("name", "Goldie");
    SG::Initialize();
    engine::ScopedLogCapture log;
    Loaded(c.text);
    EXPECT_EQ(SG::GetString("name"), "Goldie");
    EXPECT_FALSE(SG::IsLoaded());
    if (!c.text.empty()) {
      int keptAside = 0;
      for (const auto& e : log.Entries())
        if (e.level == engine::LogLevel::Error && e.message.find(c.text) != std::string::npos) ++keptAside;
      EXPECT_EQ(keptAside, 1) << "the damaged copy is in the log, also in a player's build";
    }
    SG::SetInt("level", 4, true);
    ASSERT_EQ(CallsTo("KxSavedGamesGPGSSaveGameProgress"), 1u);
    EXPECT_EQ(env.plugin.CallsTo("KxSavedGamesGPGSSaveGameProgress").back().ToString(),
              R"(KxSavedGamesGPGSSaveGameProgress("{"level":4,"name":"Goldie"}"))");
    Saved(true);
    EXPECT_EQ(events, (std::vector<std::string>{"load:failed", "save:ok"}));
    engine::Log::SetDevelopmentBuild(true);
  }
}

TEST_F(SavedGamesCallsTest, WithoutSignInASaveSaysSoAndDeletingForgetsTheMapToo) {
  // This overrides the answer given in SetUp and has to come before Initialize, which would
  // otherwise skip the sign-in.
  env.plugin.SetResult("KxLocalUserGPGSIsAuthenticated", false);
  SG::Initialize();
  EXPECT_EQ(CallsTo("KxLocalUserGPGSAuthenticate"), 1u) << "it signs in first";
  SG::SetInt("level", 3);
  engine::ScopedLogCapture log;
  SG::Save();
  EXPECT_EQ(log.Count("not signed in"), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"save:failed"}));
  // The sign-in succeeds: initialisation goes on.
  env.plugin.SetResult("KxLocalUserGPGSIsAuthenticated", true);
  // IsAuthenticated already answers true when the callback runs, so code that asks again during it
  // finds the player signed in. Only then are the saved games' callbacks set, which Loaded below
  // depends on.
  env.plugin.ProxyArgument("KxLocalUserGPGSAuthenticate", 0)->OnCallback(JavaArgs{true});
  EXPECT_EQ(CallsTo("KxSavedGamesGPGSSetCallbacks"), 1u);
  Loaded(R"({"level": 4})");
  SG::DeleteGameProgress();
  EXPECT_EQ(CallsTo("KxSavedGamesGPGSDeleteGameProgress"), 1u);
  EXPECT_FALSE(SG::HasKey("level")) << "the next save does not bring it back";
  // The save is not written to the log, only its size.
  SG::SetString("secret", "a very personal note");
  SG::Save();
  // The capture has been open since before the first save, so this goes through the log of the
  // refused save, the deletion and the last save alike.
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find("personal"), std::string::npos) << e.message;
}

TEST_F(SavedGamesCallsTest, TheProgressGoesToTheLocalServiceAndComesBackInTheNextRun) {
  engine::Scene scene;
  scene.SetAsActive();
  // The scheduler's frames bring the service's answers to the main thread. Without it no load or
  // save event would reach the subscribers.
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  engine::KxDesktopSettings settings;
  settings.dataDirectory = env.dir.Path();
  auto desktop = std::make_unique<engine::KxDesktopPlugin>(nullptr, settings);
  engine::DesktopHost host;
  desktop->Register(host);
  // From here on calls go to the desktop plugin, so the answers preset on env.plugin in SetUp no
  // longer apply in this scope.
  engine::ScopedJavaBridge useHost(&host);
  // The service answers from its own thread: the answers reach the main thread in a frame.
  auto settle = [&] {
    // The order matters: the flush lets the service finish its work first, and the frame after it
    // delivers the answers. A frame stepped before the flush could find nothing to deliver.
    desktop->FlushSavedGames();
    scheduler->FrameStep(0.016f, 0.016f);
  };
  SG::Initialize();
  settle();
  ASSERT_EQ(events, (std::vector<std::string>{"load:ok,loaded"})) << "a first run loads an empty progress";
  // The level is set without saving; the name set next sends the save, and it carries both values.
  SG::SetInt("level", 7);
  SG::SetString("name", "Goldie", true);
  settle();
  EXPECT_EQ(events.back(), "save:ok");
  EXPECT_EQ(engine::ReadFileText(desktop->Games().SavedGamePath()), SG::ProgressJson());

  // This stands for a new process: the class state is gone and the subscriptions are made again,
  // while the plugin and its file remain. The values read below can therefore come from nowhere
  // but the file.
  ClassState::ResetAll();
  events.clear();
  SetUp();
  desktop->Games().SignIn();
  SG::Initialize();
  settle();
  EXPECT_EQ(events, (std::vector<std::string>{"load:ok,loaded"}));
  EXPECT_EQ(SG::GetInt("level"), 7);
  EXPECT_EQ(SG::GetString("name"), "Goldie");
  SG::DeleteGameProgress();
  settle();
  // Deleting removes the file itself; it does not leave an empty progress behind.
  EXPECT_FALSE(std::filesystem::exists(desktop->Games().SavedGamePath()));
}

// A stored saved game damaged on the disk (no save writes anything but a JSON object) no longer
// blocks every later save: the local service sets it aside and the game loads as one never saved.
TEST_F(SavedGamesCallsTest, ADamagedStoredSavedGameIsSetAsideAndLaterSavesGoThrough) {
  engine::Scene scene;
  scene.SetAsActive();
  Scheduler* scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  env.dir.Write("games/saved_game.json", "{\"level\": 3, \"na\x01");
  engine::KxDesktopSettings settings;
  settings.dataDirectory = env.dir.Path();
  engine::ScopedLogCapture log;
  auto desktop = std::make_unique<engine::KxDesktopPlugin>(nullptr, settings);
  engine::DesktopHost host;
  desktop->Register(host);
  engine::ScopedJavaBridge useHost(&host);
  auto settle = [&] {
    desktop->FlushSavedGames();
    scheduler->FrameStep(0.016f, 0.016f);
  };
  SG::Initialize();
  settle();
  EXPECT_EQ(log.Count("is damaged"), 1);
  for (int level = 4; level <= 6; ++level) {
    SG::SetInt("level", level, true);
    settle();
  }
  EXPECT_EQ(events, (std::vector<std::string>{"load:ok,loaded", "save:ok", "save:ok", "save:ok"}));
  SG::LoadGameProgress();
  settle();
  EXPECT_EQ(events.back(), "load:ok,loaded");
  EXPECT_EQ(SG::GetInt("level"), 6);
}

}  // namespace
}  // namespace game
