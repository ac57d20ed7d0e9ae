// Sign-in, achievements and leaderboards: the JSON texts of the games service, the plugin calls, and
// whole paths against the desktop's local games service.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"
#include "game/app/scheduler.h"
#include "game/platform/game_services.h"
#include "game/platform/kx_achievement_gpgs.h"
#include "game/platform/kx_local_user_gpgs.h"
#include "game/platform/kx_native_achievement.h"
#include "game/platform/kx_native_score.h"
#include "game/platform/kx_native_user_profile.h"
#include "game/platform/kx_social_gpgs.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

using engine::JavaArgs;

TEST(KxNativeRecordsTest, FieldsByExactNameWrongKindsLeftUnsetUnknownKeysIgnored) {
  // The number under title does not fit a text field, so title stays empty. DisplayName differs
  // from displayName in case alone and must not overwrite it.
  const auto p = KxNativeUserProfile::FromJson(
      R"({"id": "p1", "name": "goldie", "displayName": "Goldie", "title": 7, "DisplayName": "x", "extra": [1]})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ToString(),
            "[KxNativeUserProfile] id = p1, name = goldie, displayName = Goldie, title = , iconImageUrl = , "
            "hiResImageUrl = ");
  // The array and the quoted text are valid JSON but no objects, so they give no record, just like
  // the empty, broken and cut-off texts.
  for (const char* bad : {"", "not json", "[1, 2]", "\"text\"", "{\"id\": "})
    EXPECT_FALSE(KxNativeUserProfile::FromJson(bad)) << bad;

  // The rank is 2^32 + 1, which the native record keeps in full. Cutting it to 32 bits would give
  // 1, the best rank of all, so the conversion to KxScoreGPGS has to clamp it.
  const auto s = KxNativeScore::FromJson(
      R"({"score": 48, "timestampMillis": 1773489600000, "displayScore": "48 bars", "playerId": "p1",
          "rank": 4294967297, "unknown": true})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ToString(),
            "[KxNativeScore] score = 48, timestampMillis = 1773489600000, displayScore = 48 bars, playerId = p1, "
            "rank = 4294967297");
  const KxScoreGPGS row("board", *s);
  EXPECT_EQ(row.rank(), 2147483647) << "a rank beyond 32 bits saturates instead of wrapping to 1";
  // 1773489600000 milliseconds after the Unix epoch is 14 March 2026, 12:00 UTC.
  EXPECT_EQ(row.date(), DateTime::FromCivil(2026, 3, 14, 12, 0, 0, DateTimeKind::Utc));
  // The fraction is dropped, not rounded: 2.9 becomes 2. The text in score does not spoil the rest
  // of the record.
  EXPECT_EQ(KxNativeScore::FromJson(R"({"score": "48", "rank": 2.9})")->rank, 2) << "a number is read into the field";
  EXPECT_EQ(KxNativeScore::FromJson(R"({"score": "48"})")->score, 0) << "a text is no number";
  // The bare 5 is no object and is skipped, so three elements give two scores. A single object in
  // place of an array, as in the next check, gives no list at all.
  EXPECT_EQ(KxNativeScore::ListFromJson(R"([{"score": 3}, 5, {"score": 1}])")->size(), 2u);
  EXPECT_FALSE(KxNativeScore::ListFromJson(R"({"score": 3})"));

  // The second element is an empty object, which still makes a record with each field at its
  // default. The experience value of 9000000000 is above the 32-bit limit on purpose.
  const auto list = KxNativeAchievement::ListFromJson(
      R"([{"id": "a", "name": "First Victory", "description": "Win", "xpValue": 9000000000, "state": 1,
           "type": 1, "lastUpdatedTimestamp": 0, "currentSteps": 3, "totalSteps": 4, "revealedImageUri": "r",
           "unlockedImageUri": "u"}, {}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].ToString(),
            "[KxNativeAchievement] id=a, name=First Victory, desc=Win, xpValue=9000000000, state=Revealed, "
            "type=Incremental, lastUpdatedTimestamp=0, steps=3/4, revealedImageUri=r, unlockedImageUri=u");
  EXPECT_EQ(KxAchievementGPGS((*list)[0]).points(), 2147483647) << "experience saturates too";
  // Unlocked is the enumerator with value zero, so a record without a state reads as unlocked.
  EXPECT_EQ((*list)[1].state, KxAchievementState::Unlocked) << "a missing key leaves the field at zero";
}

TEST(KxAchievementGPGSTest, PercentCompletedByTypeStateAndSteps) {
  using S = KxAchievementState;
  using T = KxAchievementType;
  // Steps count for incremental achievements: 3 of 4 gives 75, and a total of 0 gives 0 instead of
  // a division by zero. For the Standart type the state alone decides, so Unlocked with 0 of 0 is
  // 100 and Hidden with 5 of 5 is 0.
  struct Case {
    T type;
    S state;
    int current, total;
    double percent;
  };
  for (const Case& c : {Case{T::Incremental, S::Revealed, 3, 4, 75}, Case{T::Incremental, S::Revealed, 3, 0, 0},
                        Case{T::Standart, S::Revealed, 0, 0, 0}, Case{T::Standart, S::Unlocked, 0, 0, 100},
                        Case{T::Standart, S::Hidden, 5, 5, 0}})
    EXPECT_DOUBLE_EQ(KxAchievementGPGS::PercentCompleted(c.type, c.state, c.current, c.total), c.percent);
}

class SocialCallsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Calls() const { return env.plugin.CallTexts(); }
  // Answers the JSON callback (argument `index`) of the latest call of `method`.
  void Answer(const char* method, std::size_t index, const std::string& text) {
    // The ASSERT leaves this helper but not the calling test, so a missing proxy is reported here
    // and the test goes on with its own checks.
    auto proxy = env.plugin.ProxyArgument(method, index);
    ASSERT_TRUE(proxy) << method;
    proxy->OnCallback(JavaArgs{text});
  }
  test::GameTestEnv env;
};

TEST_F(SocialCallsTest, ProgressUnlocksOnlyAtOneHundredAndAnsweredCallbacksNeverGoMissing) {
  std::vector<bool> answers;
  // All answers go into one list, so the final comparison checks their order and number as well as
  // their values.
  auto record = engine::Delegate<void(bool)>([&](bool ok) { answers.push_back(ok); });
  KxSocialGPGS* social = KxSocialGPGS::Instance();
  // Anything below 100 is answered false at once, without a plugin call.
  social->ReportProgress("a", 99.9, record);
  EXPECT_TRUE(Calls().empty());
  social->ReportProgress("a", 99.9, nullptr);  // no callback: nothing to answer, nothing breaks
  social->ReportProgress("a", 100.0, record);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_TRUE(Calls()[0].starts_with("KxSocialGPGSUnlockAchievement(\"a\", proxy#"));
  // Argument 1 is the proxy after the achievement id. Calling it plays the plugin's answer and
  // adds the single true to the list.
  env.plugin.ProxyArgument("KxSocialGPGSUnlockAchievement", 1)->OnCallback(JavaArgs{true});
  // This call, LoadFriends and the progress of an incremental achievement each answer false
  // straight away and never reach the plugin. They give the last three answers, and the call count
  // stays at one.
  social->IncrementAchievement("a", 2, record);
  social->LoadFriends(nullptr, record);
  KxAchievementGPGS incremental;
  incremental.type = KxAchievementType::Incremental;
  incremental.ReportProgress(record);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(social->GetServerAuthCode(), "") << "no web client id";
  EXPECT_EQ(Calls().size(), 1u) << "and no call for it";
}

TEST_F(SocialCallsTest, ActivationAndScoreCalls) {
  KxSocialGPGS* social = KxSocialGPGS::Activate();
  EXPECT_EQ(Social::Active(), social);
  // A null callback still sends the score, and a proxy still goes along with it. The score travels
  // as a Java long, hence the 48L in the expected text.
  social->ReportScore(48, "most_bars", nullptr);
  std::vector<std::size_t> rows;
  // 99 stands for a null pointer, so that no rows at all can be told apart from an empty list,
  // which records 0.
  social->LoadScores(
      "most_bars", KxLeaderboardType::Top, TimeScope::Week, 10,
      ISocialPlatform::ScoresCallback([&](const std::vector<KxScoreGPGS>* r) { rows.push_back(r ? r->size() : 99); }));
  // Without a callback nobody could receive the rows, so no call is made. That is why three calls
  // are counted below and not four.
  social->LoadScores("most_bars", KxLeaderboardType::Top, TimeScope::Week, 10, nullptr);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "KxSocialGPGSInit(null)");
  EXPECT_TRUE(calls[1].starts_with("KxSocialGPGSSubmitScore(48L, \"most_bars\", proxy#")) << calls[1];
  EXPECT_TRUE(calls[2].starts_with("KxSocialGPGSLoadScores(\"most_bars\", 2, 1, 10, proxy#")) << calls[2];
  // The proxy is argument 4, counted from zero after the board id, two enum values and the row
  // count. The same proxy is answered three times, and each answer runs the callback again.
  Answer("KxSocialGPGSLoadScores", 4, R"([{"score": 48, "rank": 1}, {"score": 30, "rank": 2}])");
  Answer("KxSocialGPGSLoadScores", 4, "");
  Answer("KxSocialGPGSLoadScores", 4, "garbage");
  EXPECT_EQ(rows, (std::vector<std::size_t>{2, 99, 0})) << "rows, none for an empty text, empty for garbage";
}

TEST_F(SocialCallsTest, ATopLeaderboardLoadsItsRowsThenThePlayersOwn) {
  auto board = KxSocialGPGS::Instance()->CreateLeaderboard();
  board->setId("most_bars");
  board->SetLeaderboardType(KxLeaderboardType::Top);
  std::vector<bool> answers;
  // For a Top board one load makes two plugin calls: the answer to the first fills the rows and
  // triggers the second, for the player's own row. The delegate is answered once, after the
  // second.
  board->LoadScores(engine::Delegate<void(bool)>([&](bool ok) { answers.push_back(ok); }));
  EXPECT_TRUE(board->loading());
  Answer("KxSocialGPGSLoadScores", 4, R"([{"score": 48}, {"score": 31}, {"score": 12}])");
  ASSERT_EQ(board->scores().size(), 3u);
  EXPECT_TRUE(board->loading()) << "the player's own row is still to come";
  EXPECT_TRUE(Calls().back().starts_with("KxSocialGPGSLoadScores(\"most_bars\", 0, 2, -1, proxy#")) << Calls().back();
  // The empty text means there is no own row. The load as a whole then answers false, although the
  // three rows had arrived.
  Answer("KxSocialGPGSLoadScores", 4, "");
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_FALSE(board->localUserScore());
  EXPECT_FALSE(board->loading());

  // A load that finds nothing leaves no stale rows behind.
  board->LoadScores(nullptr);
  Answer("KxSocialGPGSLoadScores", 4, "[]");
  EXPECT_TRUE(board->scores().empty());

  // Two loads at once: the later one wins, the earlier one answers false.
  board->SetLeaderboardType(KxLeaderboardType::CurrentPlayer);
  // The answers of the earlier load are dropped, so the list below holds just those of the two
  // overlapping loads.
  answers.clear();
  board->LoadScores(engine::Delegate<void(bool)>([&](bool ok) { answers.push_back(ok); }));
  // ProxyArgument looks at the latest call of the method, so the first proxy has to be taken
  // before the second load starts.
  auto first = env.plugin.ProxyArgument("KxSocialGPGSLoadScores", 4);
  board->LoadScores(engine::Delegate<void(bool)>([&](bool ok) { answers.push_back(ok); }));
  auto second = env.plugin.ProxyArgument("KxSocialGPGSLoadScores", 4);
  // A CurrentPlayer board takes one object, not an array, and one answer completes the load. The
  // newer request is answered first here; the older one then answers false, and its 99 must not
  // replace the 7.
  second->OnCallback(JavaArgs{std::string(R"({"score": 7})")});
  first->OnCallback(JavaArgs{std::string(R"({"score": 99})")});
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  ASSERT_EQ(board->scores().size(), 1u);
  EXPECT_EQ(board->scores()[0].value(), 7);
}

// The whole road against the desktop's games service: sign-in, achievements, scores, the lists.
class LocalGamesServiceTest : public ::testing::Test {
 protected:
  // Builds the desktop services on the test's own data directory and makes them the current Java
  // bridge. A second call in the same test uses the same directory, which is how a restart of the
  // game is played.
  void Make(bool signInFails) {
    engine::KxDesktopSettings settings;
    settings.dataDirectory = env.dir.Path();
    std::string why;
    ASSERT_TRUE(settings.ReadFile(test::BuildContent() / "StreamingAssets" / "kxcorekit.json", &why)) << why;
    // Sign-in result and name are set after ReadFile, so values from the settings file cannot
    // replace them.
    settings.games.signInFails = signInFails;
    settings.games.displayName = "Goldie";
    desktop = std::make_unique<engine::KxDesktopPlugin>(nullptr, settings);
    host = std::make_unique<engine::DesktopHost>();
    desktop->Register(*host);
    engine::JavaBridge::SetCurrent(host.get());
  }
  // The bridge holds a plain pointer to host. This body runs before the members are destroyed, so
  // the pointer moves back to env.plugin while both targets still exist; env is declared first and
  // therefore goes last.
  ~LocalGamesServiceTest() override { engine::JavaBridge::SetCurrent(&env.plugin); }
  test::GameTestEnv env;
  std::unique_ptr<engine::KxDesktopPlugin> desktop;
  std::unique_ptr<engine::DesktopHost> host;
};

TEST_F(LocalGamesServiceTest, ASignedInPlayerUnlocksAndScoresAndTheServiceKeepsIt) {
  Make(false);
  // No frames are stepped in this fixture: the desktop services answer within the call, so results
  // can be checked on the next line.
  GameServices::Start();
  ASSERT_TRUE(GameServices::IsSignedIn());
  EXPECT_EQ(KxLocalUserGPGS::Instance()->userName(), "Goldie");
  EXPECT_EQ(KxLocalUserGPGS::Instance()->id(), "local-player");
  EXPECT_TRUE(KxLocalUserGPGS::Instance()->authenticated());

  // The first match brings the victory and the steal, the second is lost but has more bars.
  // Unlocks therefore have to survive a later match without them, and a lost match still counts
  // for the leaderboard: the best is 48, not 31.
  GameServices::ReportMatch({.victory = true, .barsStored = 31, .mostCarried = 12, .stole = true, .levelsPlayed = 3});
  GameServices::ReportMatch({.victory = false, .barsStored = 48, .mostCarried = 20, .levelsPlayed = 4});
  std::vector<KxAchievementGPGS> achievements;
  KxSocialGPGS::Instance()->LoadAchievements(
      ISocialPlatform::AchievementsCallback([&](const std::vector<KxAchievementGPGS>* a) { achievements = *a; }));
  ASSERT_EQ(achievements.size(), 4u);
  // Keying by id makes this comparison independent of the order. The checks of achievements[0] and
  // of popup row 3 do rely on the order in which the service lists them.
  std::map<std::string, bool> done;
  for (const auto& a : achievements) done[a.id()] = a.completed();
  EXPECT_EQ(done, (std::map<std::string, bool>{{"ingot_first_victory", true},
                                               {"ingot_full_stack", true},
                                               {"ingot_first_steal", true},
                                               {"ingot_ten_levels", false}}));
  EXPECT_DOUBLE_EQ(achievements[0].percentCompleted(), 100);

  auto board = KxSocialGPGS::Instance()->CreateLeaderboard();
  board->setId("ingot_most_bars_stored");
  board->SetLeaderboardType(KxLeaderboardType::Top);
  // The delegate answers true after both the rows and the player's own row have loaded, so
  // localUserScore can be read below.
  bool loaded = false;
  board->LoadScores(engine::Delegate<void(bool)>([&](bool ok) { loaded = ok; }));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(board->scores().size(), 1u) << "one local player: the best";
  EXPECT_EQ(board->scores()[0].value(), 48);
  EXPECT_EQ(board->scores()[0].rank(), 1);
  ASSERT_TRUE(board->localUserScore());
  EXPECT_EQ(board->localUserScore()->userID(), "local-player");

  // The lists show in the window.
  GameServices::ShowAchievements();
  ASSERT_TRUE(desktop->Overlay().CurrentPopup());
  EXPECT_EQ(desktop->Overlay().CurrentPopup()->title, "Achievements");
  EXPECT_EQ(desktop->Overlay().CurrentPopup()->rows.size(), 4u);
  EXPECT_TRUE(desktop->Overlay().CurrentPopup()->rows[3].dimmed) << "ten levels: not yet";
  // The achievements popup is answered first, so that the popup read next is the leaderboard list.
  desktop->Overlay().PressButton(0);
  GameServices::ShowLeaderboards();
  ASSERT_EQ(desktop->Overlay().CurrentPopup()->rows.size(), 1u);
  EXPECT_EQ(desktop->Overlay().CurrentPopup()->rows[0].trailing, "48");

  // The next run of the game finds the unlocks and the scores where the service keeps them.
  ClassState::ResetAll();
  Make(false);
  GameServices::Start();
  // Emptying the list makes sure that the checks below see the new run's answer and not the one
  // loaded before.
  achievements.clear();
  KxSocialGPGS::Instance()->LoadAchievements(
      ISocialPlatform::AchievementsCallback([&](const std::vector<KxAchievementGPGS>* a) { achievements = *a; }));
  ASSERT_EQ(achievements.size(), 4u);
  EXPECT_TRUE(achievements[0].completed());
}

TEST_F(LocalGamesServiceTest, ARefusedSignInIsQuietAndReportsNothing) {
  Make(true);
  engine::ScopedLogCapture log;
  GameServices::Start();
  EXPECT_FALSE(GameServices::IsSignedIn());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "quiet: no error for a player who is not signed in";
  // Without a sign-in the match is dropped: the board has no best value, although 31 bars were
  // reported.
  GameServices::ReportMatch({.victory = true, .barsStored = 31});
  EXPECT_FALSE(desktop->Games().Best("ingot_most_bars_stored", engine::DesktopGamesService::AllTime));
  std::string reason = "?";
  // Asking for the sign-in directly hands the reason to the caller, whereas Start keeps the same
  // refusal out of the error log.
  KxLocalUserGPGS::Instance()->Authenticate(
      engine::Delegate<void(bool, const std::string&)>([&](bool, const std::string& why) { reason = why; }));
  EXPECT_EQ(reason, "the games service refused the sign-in");
  EXPECT_EQ(KxSocialGPGS::Instance()->HasPermission(KxGooglePermission::GamesLite), false);
}

}  // namespace
}  // namespace game
