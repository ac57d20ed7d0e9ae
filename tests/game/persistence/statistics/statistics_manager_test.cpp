/*
 * Checks the objects that a StatisticsManager component builds from its settings map, the logging
 * of analytics events, and the start of the analytics SDK. The manager tests fill the map first
 * and then call Initialize, which hands each statistics object its settings and logs the kinds
 * that have none. The SDK tests look at the recorded plugin calls and at the quit request instead,
 * because there the order matters: consent has to be given before initialization. Two tests switch
 * the development-build flag, which is static state, and switch it back before they end.
 */
#include "game/persistence/statistics/statistics_manager.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/platform/kx_appsflyer_manager.h"
#include "game/startup/game_session.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

class StatisticsManagerTest : public ::testing::Test {
 protected:
  test::GameTestEnv env;
};

TEST_F(StatisticsManagerTest, AFreshInstallationIsAFirstLaunchOfYOURNAME) {
  engine::Scene scene;
  auto* manager = scene.CreateGameObject("StatisticsManager")->AddComponent<StatisticsManager>();
  manager->statisticsSettings[StatisticsManager::StatisticsType::Analytics] =
      std::make_shared<AnalyticsStatisticsSettings>();
  manager->statisticsSettings[StatisticsManager::StatisticsType::Common] = std::make_shared<CommonStatisticsSettings>();
  manager->statisticsSettings[StatisticsManager::StatisticsType::Game] = std::make_shared<GameStatisticsSettings>();
  manager->Initialize();
  EXPECT_TRUE(manager->CommonStats()->IsFirstLaunch());
  EXPECT_EQ(manager->GameStats()->PlayerNickname(), "YOURNAME");
  EXPECT_EQ(manager->GameStats()->CurrentLevel(), 0);
  EXPECT_NE(manager->AnalyticsStats()->Settings(), nullptr);
  manager->GameStats()->SetPlayerNickname("Goldie");
  manager->CommonStats()->SetIsFirstLaunch(false);
  EXPECT_EQ(manager->GameStats()->PlayerNickname(), "Goldie");
  EXPECT_FALSE(manager->CommonStats()->IsFirstLaunch());
  EXPECT_EQ(env.OnDisk()->GetString("player_nickname"), "Goldie") << "what the player typed reaches the disk at once";
  EXPECT_FALSE(env.OnDisk()->HasKey("is_first_launch")) << "the other statistics wait for a flush point";
}

TEST_F(StatisticsManagerTest, MissingSettingsAreReportedAndTheObjectsStillExist) {
  engine::Scene scene;
  engine::ScopedLogCapture log;
  auto* manager = scene.CreateGameObject("StatisticsManager")->AddComponent<StatisticsManager>();
  // An entry of the Game kind sits under the Analytics key. It counts as present, so no missing
  // line is expected for Analytics, but it does not fit, and Settings() stays null.
  manager->statisticsSettings[StatisticsManager::StatisticsType::Analytics] =
      std::make_shared<GameStatisticsSettings>();
  manager->Initialize();
  EXPECT_EQ(log.Count("no statistics settings for Common"), 1);
  EXPECT_EQ(log.Count("no statistics settings for Game"), 1);
  ASSERT_NE(manager->CommonStats(), nullptr);
  EXPECT_EQ(manager->AnalyticsStats()->Settings(), nullptr) << "settings of the wrong kind";
}

TEST_F(StatisticsManagerTest, GameEventsAreLoggedInDevelopmentBuildsAndSentNowhere) {
  AnalyticsStatistics analytics;
  {
    // The inner scope ends this capture before the flag changes, so the second capture starts
    // empty and holds only what a release build logs.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(analytics.IsEventsSendAvailable());
    analytics.SendGameEvent("level_won", {{"level", "3"}});
    // An empty event name is still logged, with nothing after the prefix.
    analytics.SendGameEvent("");
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Brindle event: level_won");
    EXPECT_EQ(log.Entries()[1].message, "Brindle event: ");
  }
  engine::Log::SetDevelopmentBuild(false);
  engine::ScopedLogCapture log;
  EXPECT_TRUE(analytics.IsEventsSendAvailable());
  analytics.SendGameEvent("level_won");
  EXPECT_TRUE(log.Entries().empty());
  // The flag outlives the test, so it is put back here. The checks above are EXPECTs, which do not
  // leave the test early, so this line is reached even when one fails.
  engine::Log::SetDevelopmentBuild(true);
}

TEST_F(StatisticsManagerTest, TheAnalyticsSdkStartsOnceAfterConsentWhenTheApplicationHasStarted) {
  auto session = env.Start(std::make_unique<test::ScriptedPlatform>());
  ASSERT_EQ(session->Failure(), "");
  for (int i = 0; i < 3; ++i) session->StepFrame();
  std::vector<std::string> calls;
  // Keeping just the KxAppsflyer calls lets other services call the plugin freely, while the
  // comparison of the whole list still proves the order and that initialization happened once in
  // three frames.
  for (const auto& c : env.plugin.Calls())
    if (c.method.starts_with("KxAppsflyer")) calls.push_back(c.ToString());
  // The key is the designer's, from the settings asset; the debug flag is the build's.
  EXPECT_EQ(calls, (std::vector<std::string>{"KxAppsflyerSetUserConsent(true)",
                                             "KxAppsflyerInit(\"ingot-desktop-dev-key\", true)"}));
  EXPECT_TRUE(KxAppsflyerManager::IsConsentSpecified());
}

TEST_F(StatisticsManagerTest, StartingTheSdkWithoutConsentIsAnErrorAndQuits) {
  // The application has to exist before Initialize, because the error path is observed through its
  // quit request.
  engine::Application app(std::make_unique<test::ScriptedPlatform>());
  engine::Log::SetDevelopmentBuild(false);
  engine::ScopedLogCapture log;
  KxAppsflyerManager::Initialize();
  EXPECT_EQ(log.Count("You should call SetUserConsent method before Initialize!"), 1) << "also in release builds";
  EXPECT_TRUE(app.IsQuitRequested());
  engine::Log::SetDevelopmentBuild(true);
}

}  // namespace
}  // namespace game
