#include "game/startup/game_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/prefs/prefs_store.h"
#include "game/app/application_events.h"
#include "game/gameplay/autopilot.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/gameplay/player.h"
#include "game/progression/levels_manager.h"
#include "game/startup/replay_file.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game {
namespace {

using test::GameTestEnv;
using test::ScriptedPlatform;

// A host drives the frames: each call is one frame, and the run ends with one quit notice.
TEST(GameSessionTest, AHostStepsOneFrameAtATimeUntilTheRunIsDone) {
  GameTestEnv env;
  int unloads = 0;
  GameSessionOptions options = env.RunOptions();
  options.maxFrames = 3;
  options.beforeStart = [&unloads](GameSession&) {
    ApplicationEvents::OnApplicationUnload += engine::Delegate<void()>::Lambda(&unloads, 0, [&unloads] { ++unloads; });
  };
  auto session = env.Start(std::make_unique<ScriptedPlatform>(), options);
  ASSERT_TRUE(session->Failure().empty()) << session->Failure();
  const engine::Time& time = session->App().GetScene().GetTime();
  EXPECT_EQ(time.FrameCount(), 0) << "the start-up runs no frame";
  for (long long frame = 1; frame <= 3; ++frame) {
    EXPECT_FALSE(session->IsDone());
    session->StepFrame();
    EXPECT_EQ(time.FrameCount(), frame);
  }
  EXPECT_TRUE(session->IsDone()) << "the frame limit";
  EXPECT_EQ(unloads, 1);
  session->StepFrame();
  EXPECT_EQ(time.FrameCount(), 3) << "a finished run runs no more frames";
  EXPECT_EQ(unloads, 1) << "one quit notice";
  EXPECT_EQ(session->ExitCode(), GameSession::ExitSuccess);
  EXPECT_EQ(session->Run(), GameSession::ExitSuccess);

  // A quit between frames (a host's own) ends the run without another frame; End does the same.
  unloads = 0;
  options.maxFrames = -1;
  session.reset();
  session = env.Start(std::make_unique<ScriptedPlatform>(), options);
  session->StepFrame();
  session->App().Quit();
  session->StepFrame();
  EXPECT_TRUE(session->IsDone());
  EXPECT_EQ(session->App().GetScene().GetTime().FrameCount(), 1);
  EXPECT_EQ(unloads, 1);
  session.reset();
  unloads = 0;
  session = env.Start(std::make_unique<ScriptedPlatform>(), options);
  session->End();
  EXPECT_TRUE(session->IsDone());
  EXPECT_EQ(unloads, 1);
}

// Where the six hand-written set-ups drifted: only two of them forgot the class state of an
// earlier run. A session begins as a fresh process would and leaves nothing behind.
TEST(GameSessionTest, EverySessionInOneProcessBeginsAfreshAndTheSameSeedPlaysTheSameRun) {
  GameTestEnv env;
  const auto play = [&env](int strayCalls[1]) {
    GameSessionOptions options = env.RunOptions();
    options.seed = 21;
    options.autoplay = true;
    options.selfRunning = true;
    options.firstLevel = LevelType::Level2;
    options.maxFrames = 900;
    GameSession session(options, std::make_unique<engine::HeadlessPlatform>());
    EXPECT_EQ(Level::OnStartPlaying.Count(), 0u) << "the earlier run's subscriber is gone";
    EXPECT_EQ(session.Run(), GameSession::ExitSuccess) << session.Failure();
    EXPECT_EQ(strayCalls[0], 0);
    return ReplayEnd::Capture(session.FramesRun());
  };
  int stray[1] = {0};
  const ReplayEnd first = play(stray);
  EXPECT_EQ(LevelsManager::InstanceIfExist(), nullptr) << "the managers went with the session";
  EXPECT_EQ(ApplicationEvents::OnApplicationStarted.Count(), 0u);
  // What an earlier run in the process could leave behind.
  Level::OnStartPlaying += engine::Delegate<void()>::Lambda(stray, 0, [&stray] { ++stray[0]; });
  const ReplayEnd again = play(stray);
  EXPECT_EQ(first.level, "Level2");
  EXPECT_TRUE(again.Differences(first).empty()) << again.Differences(first).front();
}

TEST(GameSessionTest, ItsOwnPreferencesAreReadAndStopBeingCurrentWithIt) {
  engine::test::TempDir data;
  {
    engine::PrefsStore previous(data.Path() / "prefs.json");
    previous.SetString("player_nickname", "Goldie");
    ASSERT_TRUE(previous.Save());
  }
  GameSessionOptions options;
  options.content = test::BuildContent();
  options.dataDirectory = data.Path();
  options.maxFrames = 2;
  {
    GameSession session(options, std::make_unique<engine::HeadlessPlatform>());
    EXPECT_EQ(engine::PrefsStore::Current(), &session.Prefs());
    EXPECT_EQ(session.Prefs().GetString("player_nickname"), "Goldie") << "the store was read";
    EXPECT_EQ(session.Run(), GameSession::ExitSuccess) << session.Failure();
  }
  EXPECT_EQ(engine::PrefsStore::Current(), nullptr);
  EXPECT_EQ(engine::AssetDatabase::Current(), nullptr);
  engine::PrefsStore disk(data.Path() / "prefs.json");
  disk.Load();
  EXPECT_EQ(disk.GetString("application_version"), "0.1.0") << "the quit flushed the run's preferences";
}

TEST(GameSessionTest, AnUnknownPluginHostEndsTheRunBeforeItStarts) {
  GameTestEnv env;
  GameSessionOptions options = env.RunOptions();
  options.pluginHost = "phone";
  auto session = env.Start(std::make_unique<ScriptedPlatform>(), options);
  EXPECT_TRUE(session->IsDone());
  EXPECT_EQ(session->ExitCode(), GameSession::ExitUsage);
  EXPECT_EQ(session->Failure(), "unknown plugin host \"phone\" (desktop or jvm)");
  EXPECT_EQ(session->StartSceneRoot(), nullptr);
}

// Values set for the run win over the content's, in configuration assets (the autopilot's skill
// among them, which it takes in code); one a file could not hold ends the run before it starts,
// as a file's error would read.
TEST(GameSessionTest, ValuesSetForTheRunWinOverTheContentAndARefusedOneEndsTheRun) {
  {
    GameTestEnv env;
    GameSessionOptions options = env.RunOptions();
    options.overrides = {"GameConfig.matchDurationInSeconds=45", "AutopilotSkill.goHomeWithBars=3"};
    options.autoplay = true;
    options.selfRunning = true;
    auto session = env.Start(std::make_unique<ScriptedPlatform>(), options);
    ASSERT_TRUE(session->Failure().empty()) << session->Failure();
    EXPECT_EQ(GameConfig::Instance()->MatchDurationInSeconds(), 45);
    Autopilot* autopilot = nullptr;
    for (int i = 0; i < 300 && !autopilot; ++i) {
      session->StepFrame();
      Level* level = LevelsManager::Instance()->CurrentLevel();
      autopilot = level && level->GetPlayer() ? level->GetPlayer()->GetComponent<Autopilot>() : nullptr;
    }
    ASSERT_NE(autopilot, nullptr);
    EXPECT_EQ(autopilot->Skill().goHomeWithBars, 3);
  }
  const struct {
    const char* set;
    const char* said;
  } refused[] = {
      {"GameConfig.matchDurationInSeconds=700",
       "--set GameConfig.matchDurationInSeconds=700: at /matchDurationInSeconds: value 700 is outside the field's "
       "range "
       "1..600"},
      {"GameConfig.minGoldInPileCount=50",
       "Resources/GameConfig.asset:8: at /maxGoldInPileCount: is below minGoldInPileCount (with --set "
       "GameConfig.minGoldInPileCount=50)"},
      {"GameConfig.pace=3", "--set GameConfig.pace=3: GameConfig has no field \"pace\""},
  };
  for (const auto& r : refused) {
    GameTestEnv env;
    GameSessionOptions options = env.RunOptions();
    options.overrides = {r.set};
    auto session = env.Start(std::make_unique<ScriptedPlatform>(), options);
    EXPECT_TRUE(session->IsDone()) << r.set;
    EXPECT_FALSE(session->HasApplication()) << r.set;
    EXPECT_EQ(session->ExitCode(), GameSession::ExitUsage) << r.set;
    EXPECT_NE(session->Failure().find(r.said), std::string::npos) << r.set << ": " << session->Failure();
  }
}

// A run on content where no match can start is done at once, failed, and says why with the file
// and the field; the same run on the build's content plays on.
TEST(GameSessionTest, ARunThatCannotStartAMatchSaysWhyAndFails) {
  struct Case {
    const char* what;
    std::function<void(test::TempContent&)> breakIt;
    std::vector<std::string> said;  // parts of Failure()
  };
  const std::vector<Case> cases = {
      {"a match configuration out of its ranges",
       [](test::TempContent& c) {
         c.EditResource("GameConfig.asset", [](nlohmann::json& j) { j["matchDurationInSeconds"] = -5; });
       },
       {"no match can start on this content: ", "Resources/GameConfig.asset: at /matchDurationInSeconds: "}},
      {"a levels storage without levels",
       [](test::TempContent& c) {
         c.EditResource("Storages/LevelsStorage.asset",
                        [](nlohmann::json& j) { j["prefabs"] = nlohmann::json::object(); });
       },
       {"no match can start on this content: ", "the levels storage \"LevelsStorage\" has no template for Level1, "}},
      {"a start screen that is not JSON",
       [](test::TempContent& c) { c.ReplaceResource("Screens/StartScreen.prefab", "{\"name\": \"StartScreen\","); },
       {"the start screen cannot be shown, so no match can start: ", "Resources/Screens/StartScreen.prefab: at /"}},
      {"a start screen without its button",
       [](test::TempContent& c) {
         c.EditResource("Screens/StartScreen.prefab", [](nlohmann::json& j) {
           for (auto& component : j["components"])
             if (component["type"] == "StartScreen") component.erase("startButton");
         });
       },
       {"the start screen has no start button", "Resources/Screens/StartScreen.prefab: \"startButton\" names nothing"}},
      {"no start scene",
       [](test::TempContent& c) { c.RemoveResource("Scenes/Start.prefab"); },
       {"the start scene \"Scenes/Start\" cannot be loaded from "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempContent content(test::BuildContent());
    c.breakIt(content);
    GameTestEnv env(content.Root());
    engine::ScopedLogCapture quiet;
    auto session = env.Start(std::make_unique<ScriptedPlatform>());
    EXPECT_TRUE(session->IsDone());
    EXPECT_EQ(session->ExitCode(), GameSession::ExitFailure);
    for (const std::string& part : c.said)
      EXPECT_NE(session->Failure().find(part), std::string::npos) << "\"" << part << "\" in: " << session->Failure();
  }
  GameTestEnv env;
  auto session = env.Start(std::make_unique<ScriptedPlatform>());
  for (int i = 0; i < 10; ++i) session->StepFrame();
  EXPECT_FALSE(session->IsDone()) << session->Failure();
  EXPECT_EQ(session->ExitCode(), GameSession::ExitSuccess);
}

// The cycle goes on past a level further on that cannot be made: it is passed over with an error
// naming it and its file, and the next level is played. Only when no level can be made does the
// run end.
TEST(GameSessionTest, ALevelThatCannotBeMadeLaterInTheCycleIsPassedOverByName) {
  test::TempContent content(test::BuildContent());
  content.EditResource("GameConfig.asset", [](nlohmann::json& j) {
    j["matchDurationInSeconds"] = 2;
    j["maxSecondsToSpawnGold"] = 1;
  });
  content.ReplaceResource("Levels/Level2.prefab", R"({"name": "Level2"})");
  const auto optionsOf = [](GameTestEnv& env) {
    GameSessionOptions options = env.RunOptions();
    options.autoplay = true;
    options.selfRunning = true;
    options.maxFrames = 60 * 20;
    return options;
  };
  {
    GameTestEnv env(content.Root());
    engine::ScopedLogCapture log;
    auto session = env.Start(std::make_unique<engine::HeadlessPlatform>(), optionsOf(env));
    ASSERT_TRUE(session->Failure().empty()) << "the first level plays: " << session->Failure();
    EXPECT_EQ(session->Run(), GameSession::ExitSuccess) << session->Failure();
    EXPECT_GE(LevelsManager::Instance()->FinishedMatches(), 2) << "the third level played after the first";
    EXPECT_EQ(log.Count("Level2 cannot be played"), 1);
    EXPECT_EQ(log.Count("Resources/Levels/Level2.prefab: its template has no Level"), 1);
  }

  // No level at all: the run ends, and says why.
  test::TempContent none(test::BuildContent());
  for (const auto& level : engine::EnumEntries<LevelType>())
    none.ReplaceResource("Levels/" + std::string(level.name) + ".prefab", "{\"name\": \"Nothing\"}");
  GameTestEnv env(none.Root());
  engine::ScopedLogCapture quiet;
  auto failed = env.Start(std::make_unique<engine::HeadlessPlatform>(), optionsOf(env));
  EXPECT_TRUE(failed->IsDone());
  EXPECT_EQ(failed->ExitCode(), GameSession::ExitFailure);
  EXPECT_NE(failed->Failure().find("no match can start on this content: "), std::string::npos) << failed->Failure();
}

// The player's fingers through the whole input path (the platform's touches, the event system, the
// touch manager) in a match: the first finger down steers. A second one going down and dragging
// leaves the heading alone, so do both moving in one frame, and its lift does not stop the
// character; lifting the first one does.
TEST(GameSessionTest, InAMatchASecondFingerNeitherTurnsNorStopsTheCharacter) {
  GameTestEnv env;
  GameSessionOptions options = env.RunOptions();
  options.autoplay = true;  // types a name and taps PLAY
  auto owned = std::make_unique<ScriptedPlatform>();
  ScriptedPlatform* platform = owned.get();
  auto session = env.Start(std::move(owned), options);
  ASSERT_TRUE(session->Failure().empty()) << session->Failure();
  Player* player = nullptr;
  for (int i = 0; i < 60 * 30 && !(player && player->AllowMove()); ++i) {
    session->StepFrame();
    Level* level = LevelsManager::Instance()->CurrentLevel();
    player = level ? level->GetPlayer() : nullptr;
  }
  ASSERT_TRUE(player && player->AllowMove()) << "no match began";
  // A person's fingers from here on.
  player->GetComponent<Autopilot>()->SetEnabled(false);
  engine::Application& app = session->App();
  auto frame = [&](std::function<void(engine::Input&)> touches) {
    platform->At(app.GetScene().GetTime().FrameCount() + 1,
                 [touches](engine::Application& a) { touches(a.GetInput()); });
    session->StepFrame();
  };
  auto heading = [&] { return std::atan2(player->MovementDirection().z, player->MovementDirection().x); };
  auto position = [&] { return player->GetTransform()->Position(); };
  const glm::vec2 screen(engine::Screen::Width(), engine::Screen::Height());

  // The first finger steers: it goes down and drags to the right and up the screen.
  glm::vec2 first = screen * glm::vec2(0.4f, 0.45f);
  frame([&](engine::Input& in) { in.TouchDown(0, first); });
  for (int i = 0; i < 30; ++i) {
    first += glm::vec2(6, 4);
    frame([&](engine::Input& in) { in.TouchMove(0, first); });
  }
  ASSERT_EQ(player->SteeringFinger(), 0);
  const float steered = heading();
  ASSERT_GT(std::abs(steered), 0.05f) << "the first finger did not turn the character";

  // A second finger far from it goes down and drags around while the first holds still.
  const glm::vec3 before = position();
  glm::vec2 second = screen * glm::vec2(0.7f, 0.65f);
  frame([&](engine::Input& in) { in.TouchDown(1, second); });
  for (int i = 0; i < 30; ++i) {
    second += glm::vec2(i % 2 ? -40 : 25, i % 3 ? 30 : -45);
    frame([&](engine::Input& in) { in.TouchMove(1, second); });
  }
  EXPECT_EQ(player->SteeringFinger(), 0);
  EXPECT_FLOAT_EQ(heading(), steered) << "the second finger turned the character";
  // Both in one frame: the first finger's small move is measured from its own last report.
  for (int i = 0; i < 10; ++i) {
    second += glm::vec2(-30, 20);
    first += glm::vec2(0.2f, 0);
    frame([&](engine::Input& in) {
      in.TouchMove(1, second);
      in.TouchMove(0, first);
    });
  }
  EXPECT_FLOAT_EQ(heading(), steered) << "the first finger's move was measured from the second's";
  frame([&](engine::Input& in) { in.TouchUp(1, second); });
  for (int i = 0; i < 20; ++i) frame([](engine::Input&) {});
  EXPECT_GT(player->Speed(), 0) << "the second finger's lift stopped the character";
  EXPECT_GT(glm::distance(before, position()), 1.0f) << "the character stood while the first finger was down";

  frame([&](engine::Input& in) { in.TouchUp(0, first); });
  const glm::vec3 stopped = position();
  for (int i = 0; i < 20; ++i) frame([](engine::Input&) {});
  EXPECT_EQ(player->Speed(), 0);
  EXPECT_LT(glm::distance(stopped, position()), 0.05f) << "lifting the steering finger did not stop it";
}

}  // namespace
}  // namespace game
