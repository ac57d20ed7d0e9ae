// The start, in-game and result screens from the game's own templates, fed by the level's events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/app/application.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/app/application_events.h"
#include "game/gameplay/ai/difficulty.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/gameplay/nickname_label.h"
#include "game/gameplay/player.h"
#include "game/persistence/statistics/statistics_manager.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/ui/complete_screen.h"
#include "game/ui/difficulty_badge.h"
#include "game/ui/game_screen.h"
#include "game/ui/gui_autoplay.h"
#include "game/ui/gui_manager.h"
#include "game/ui/level_info_root.h"
#include "game/ui/start_screen.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace game {
namespace {

// Leading blanks go before the cap and trailing ones after it as well: the first 16 characters of
// "Bartholomew the Bold" end in a space, so 15 are kept. Characters are counted, not bytes: "Zoë
// Ångström-Øde" is 16 characters but 20 bytes in UTF-8. A name with nothing left after trimming
// becomes the default.
TEST(StartScreenTest, NicknamesAreTrimmedCappedAndNeverEmpty) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"Goldie", "Goldie"},
      {"  Goldie \t", "Goldie"},
      {"", "YOURNAME"},
      {"   \n", "YOURNAME"},
      {"Bartholomew the Bold", "Bartholomew the"},   // 16 characters, the trailing space trimmed
      {"Zoë Ångström-Ødegård", "Zoë Ångström-Øde"},  // cut between characters, not bytes
      {"Mr Goldfinger XIV", "Mr Goldfinger XI"},
  };
  for (const Case& c : cases) EXPECT_EQ(StartScreen::SanitizeNickname(c.typed), c.kept) << '"' << c.typed << '"';
}

// Seconds are floored, not rounded (119.5 reads 01:59), but a value a hair below a whole second
// counts as that second, so 59.9996 reads 01:00. Negative time reads zero. Minutes wrap at the
// hour and the hours are dropped: 3661 seconds are 61 minutes and 1 second, shown as 01:01.
TEST(LevelInfoRootTest, TheMatchTimerReadsMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* shown;
  };
  const Case cases[] = {{90, "01:30"}, {59.9996f, "01:00"}, {119.5f, "01:59"}, {-0.01f, "00:00"},
                        {0, "00:00"},  {3661, "01:01"},     {5.4f, "00:05"},   {600, "10:00"}};
  for (const Case& c : cases) EXPECT_EQ(LevelInfoRoot::MatchTimerText(c.seconds), c.shown) << c.seconds;
}

// The bar fills against the smaller of the maximum and 200: 150 of 400 gives 150/200 = 0.75, while
// 50 of 100 gives 0.5. At 250 of 300 the bar stays at 1 and the text still says 250. A maximum of
// zero means there is nothing to count yet, so 12 of 0 shows "0" and an empty bar.
TEST(TeamProgressBarTest, TheCounterShowsTheTruthAndTheBarFillsAt200) {
  test::GameTestEnv env;
  engine::Scene scene;
  engine::GameObject* go = scene.CreateGameObject("Bar");
  auto* bar = go->AddComponent<TeamProgressBar>();
  auto* slider = scene.CreateGameObject("Slider", go->GetTransform())->AddComponent<engine::Slider>();
  auto* counter = scene.CreateGameObject("Counter", go->GetTransform())->AddComponent<engine::Text>();
  bar->progressSlider.Reset(slider);
  bar->progressCounterText.Reset(counter);
  struct Case {
    int current, max;
    const char* text;
    float value;
  };
  const Case cases[] = {{0, 0, "0", 0},       {12, 0, "0", 0},          {50, 100, "50", 0.5f},
                        {250, 300, "250", 1}, {150, 400, "150", 0.75f}, {7, 7, "7", 1}};
  for (const Case& c : cases) {
    bar->SetProgress(c.current, c.max);
    EXPECT_EQ(counter->GetText(), c.text) << c.current << "/" << c.max;
    EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.current << "/" << c.max;
  }
}

// The game's own start-up with its screens, driven frame by frame.
class ScreensTest : public ::testing::Test {
 protected:
  // The 60 frames let the opening screen finish its show animation, so each test starts from a
  // settled screen. A start-up failure is recorded here, but does not stop the test body from
  // running.
  ScreensTest() : session(env.Start(std::make_unique<test::ScriptedPlatform>())), app(session->App()) {
    EXPECT_EQ(session->Failure(), "");
    Frames(60);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->StepFrame();
  }
  ScreenController* Screens() { return GuiManager::Instance()->Screens(); }
  template <class T>
  T* Top() {
    // The search does not stop at the first match, so the last screen of that type in the list
    // wins. The result is null when there is none, which is why callers assert on it before use.
    T* found = nullptr;
    for (const auto& s : Screens()->ActualScreens())
      if (auto* t = dynamic_cast<T*>(s.Get())) found = t;
    return found;
  }

  // The order of these members matters: the session is started from env, and app refers into the
  // session. Destruction runs the other way, so the session is gone before the environment it runs
  // in.
  test::GameTestEnv env;
  std::unique_ptr<GameSession> session;
  engine::Application& app;
};

TEST_F(ScreensTest, TheStartScreenShowsAndKeepsTheNickname) {
  StartScreen* start = Top<StartScreen>();
  ASSERT_NE(start, nullptr) << "the game opens on the start screen";
  EXPECT_EQ(start->ItemState(), ShowingState::Showed);
  engine::InputField* field = start->nicknameInput.Get();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetText(), "YOURNAME");

  field->ActivateInputField();
  // The three leading spaces do not use up the cap: "Captain Nugget" is 14 characters, and the
  // space and the "o" of "of" make 16.
  field->SetText("   Captain Nugget of the Seven Seas ");
  field->DeactivateInputField();
  EXPECT_EQ(StatisticsManager::Instance()->GameStats()->PlayerNickname(), "Captain Nugget o");
  EXPECT_EQ(field->GetText(), "Captain Nugget o") << "the field shows what was kept";
}

// The start screen tells how hard the coming match is: the grade the difficulty curve gives for the
// levels played, in its word and its pips, lit up to the grade's and shown up to the hardest's.
TEST_F(ScreensTest, TheStartScreenShowsTheDifficultyOfTheComingMatch) {
  const Difficulty& difficulty = *Difficulty::Instance();
  for (const int played : {0, 4, 40}) {
    // The count has to be in the statistics before the screen is shown again, since the badge is
    // expected to reflect it after the Show below.
    StatisticsManager::Instance()->GameStats()->SetCurrentLevel(played);
    Screens()->Show(GuiScreenType::Start, true);
    Frames(2);
    StartScreen* start = Top<StartScreen>();
    ASSERT_NE(start, nullptr);
    auto* badge = start->GetComponentInChildren<DifficultyBadge>();
    ASSERT_NE(badge, nullptr) << "the start screen has a difficulty badge";
    // The expected word and pips are taken from the difficulty object itself, so retuning the
    // grades does not break this test as long as the badge follows them.
    const std::shared_ptr<AiSkill> grade = difficulty.GradeFor(played);
    ASSERT_TRUE(grade);
    EXPECT_EQ(badge->word->GetText(), grade->word) << played << " levels played";
    int shown = 0, lit = 0;
    for (const auto& pip : badge->pips) {
      // Pips beyond the hardest grade's count are switched off, and count neither as shown nor as
      // lit.
      if (!pip->GetGameObject()->ActiveSelf()) continue;
      ++shown;
      // A pip counts as lit when its red and blue equal the lit colour's exactly. An unlit colour
      // therefore has to differ in one of those two; green and alpha are not looked at.
      lit += pip->GetColor().r == badge->litColor.r && pip->GetColor().b == badge->litColor.b ? 1 : 0;
    }
    EXPECT_EQ(shown, difficulty.MostPips());
    EXPECT_EQ(lit, grade->pips) << played << " levels played";
  }
  EXPECT_LT(difficulty.GradeFor(0)->pips, difficulty.GradeFor(40)->pips) << "the game gets harder";
}

// The keyboard in the name field, through the application's own frame: Escape leaves the field
// and is heard by nothing else (no "Press Back to exit"), while outside the field it is Back; and
// a whole name typed in one frame with the Backspaces before it comes out as typed.
TEST_F(ScreensTest, TypingTheNameKeepsItsOrderAndEscapeOnlyLeavesTheField) {
  StartScreen* start = Top<StartScreen>();
  ASSERT_NE(start, nullptr);
  engine::InputField* field = start->nicknameInput.Get();
  ASSERT_NE(field, nullptr);
  int backs = 0;
  // The listener holds a reference to a local counter while the event outlives the test, so it has
  // to come off at the end. Owner and number (this, 9) identify it there, which is why the removal
  // can pass an empty lambda.
  ApplicationEvents::OnEscapeButtonClicked += engine::Delegate<void()>::Lambda(this, 9, [&] { ++backs; });
  // Feeds input at the point of the frame where platform events arrive, then runs exactly one
  // frame. The listener takes itself off after its first run; otherwise the same keys would be
  // typed again in every later frame.
  auto keys = [&](std::function<void(engine::Input&)> feed) {
    app.Loop().OnPlatformEvents += engine::Delegate<void()>::Lambda(this, 10, [&, feed] {
      feed(app.GetInput());
      app.Loop().OnPlatformEvents -= engine::Delegate<void()>::Lambda(this, 10, [] {});
    });
    Frames(1);
  };
  // Down and up fall within the same frame, so a press is only noticed if key events are recorded,
  // not just the state the key ends in.
  auto press = [](engine::Input& in, engine::KeyCode k) {
    in.PressKey(k);
    in.ReleaseKey(k);
  };

  test::TapAt(app, test::CentreOf(*field));
  ASSERT_TRUE(field->IsFocused());
  // End puts the caret behind the text wherever the tap left it, and eight Backspaces clear the
  // eight letters of "YOURNAME". Order is what is tested: were the text applied before the
  // Backspaces, "YOURNAMETester" would lose its last eight characters and leave "YOURNA".
  keys([&](engine::Input& in) {
    press(in, engine::KeyCode::End);
    for (int i = 0; i < 8; ++i) press(in, engine::KeyCode::Backspace);
    in.AddText("Tester");
  });
  EXPECT_EQ(field->GetText(), "Tester");
  keys([&](engine::Input& in) { press(in, engine::KeyCode::Return); });
  EXPECT_EQ(StatisticsManager::Instance()->GameStats()->PlayerNickname(), "Tester");

  test::TapAt(app, test::CentreOf(*field));
  ASSERT_TRUE(field->IsFocused());
  keys([&](engine::Input& in) { press(in, engine::KeyCode::Escape); });
  EXPECT_FALSE(field->IsFocused()) << "Escape leaves the field";
  EXPECT_EQ(backs, 0) << "and goes no further";
  keys([&](engine::Input& in) { press(in, engine::KeyCode::Escape); });
  EXPECT_EQ(backs, 1) << "outside the field Escape is Back";
  ApplicationEvents::OnEscapeButtonClicked -= engine::Delegate<void()>::Lambda(this, 9, [] {});
}

TEST_F(ScreensTest, TheInGameScreenFollowsTheCountdownsAndTheFinalSeconds) {
  Screens()->Show(GuiScreenType::Game, true);
  Frames(1);
  GameScreen* game = Top<GameScreen>();
  ASSERT_NE(game, nullptr);
  auto* info = game->GetComponent<LevelInfoRoot>();
  ASSERT_NE(info, nullptr);
  const GameConfig* config = GameConfig::Instance();
  auto text = [](const engine::Ref<engine::Text>& t) { return t->GetText(); };

  EXPECT_EQ(text(info->timerText), LevelInfoRoot::MatchTimerText(config->MatchDurationInSeconds()));
  EXPECT_TRUE(info->startTimer->ActiveSelf());
  EXPECT_FALSE(info->finishTimer->ActiveSelf());
  EXPECT_EQ(text(info->startTimerText), std::to_string(static_cast<int>(config->MatchStartTimerDuration())));

  // Raising an event runs its listeners within the call, so the checks that follow need no frame
  // in between.
  Level::OnPlay.Raise();
  EXPECT_TRUE(game->tutorialRoot->ActiveSelf());
  const float d = config->MatchStartTimerDuration();
  // The countdown shows whole seconds rounded down, and its image fills with the share already
  // elapsed. If d were 3, 2.99 would read "2" with a fill of 0.01/3. The expected text holds only
  // for a whole number of seconds in the config.
  Level::OnStartRemainingTimeChange.Raise(d - 0.01f);
  EXPECT_EQ(text(info->startTimerText), std::to_string(static_cast<int>(d) - 1));
  EXPECT_NEAR(info->startTimerImage->FillAmount(), 0.01f / d, 1e-4f);
  // Just below zero the start countdown reads "-1": it is floored, where a plain cast to int would
  // give 0, and it is not held at zero as the match timer is.
  Level::OnStartRemainingTimeChange.Raise(-0.004f);
  EXPECT_EQ(text(info->startTimerText), "-1");
  Level::OnStartPlaying.Raise();
  EXPECT_FALSE(info->startTimer->ActiveSelf());
  EXPECT_FALSE(game->tutorialRoot->ActiveSelf());

  // The final countdown appears strictly below this value. The nextafter call gives the closest
  // float under it, so the two checks pin the comparison down to a single step.
  const float edge = info->timeToShowFinishTimer + LevelInfoRoot::FinishTimeEpsilon;
  Level::OnGameRemainingTimeChange.Raise(edge);
  EXPECT_FALSE(info->IsFinishTimerActive()) << "exactly at the edge: not yet";
  Level::OnGameRemainingTimeChange.Raise(std::nextafter(edge, 0.0f));
  EXPECT_TRUE(info->IsFinishTimerActive());
  EXPECT_TRUE(info->finishTimer->ActiveSelf());
  EXPECT_EQ(text(info->finishTimerText), std::to_string(static_cast<int>(info->timeToShowFinishTimer)));
  Level::OnGameRemainingTimeChange.Raise(2.5f);
  EXPECT_EQ(text(info->finishTimerText), "2");
  EXPECT_EQ(text(info->timerText), "00:02");
  // A last tick slightly past the end must not show a negative time in either text, unlike the
  // start countdown above.
  Level::OnGameRemainingTimeChange.Raise(-0.002f);
  EXPECT_EQ(text(info->timerText), "00:00");
  EXPECT_EQ(text(info->finishTimerText), "0");

  // No frame runs before the check: the hide has begun within the event, and its animation is
  // still under way.
  Level::OnFinish.Raise();
  EXPECT_EQ(game->ItemState(), ShowingState::Hiding) << "the screen leaves with the match";
}

TEST_F(ScreensTest, TheScoresTableRanksBothTeamsAndCrownsTheWinners) {
  struct Case {
    GuiScreenType screen;
    int playerGold, enemyGold;
    bool leftCrowned, rightCrowned;
  };
  // Both lists come ranked, best first, and the rows keep that order. They sum to 13 and 11, yet
  // the cases below pass other enemy totals (20 and 13), so the totals given to the table are
  // independent of its rows.
  const CompleteScreen::TeamScores players = {{"Goldie", 9}, {"Ann", 4}, {"Bo", 0}};
  const CompleteScreen::TeamScores enemies = {{"Rex", 6}, {"Kit", 5}};
  const Case cases[] = {{GuiScreenType::Victory, 13, 11, true, false},
                        {GuiScreenType::Defeat, 13, 20, false, true},
                        {GuiScreenType::Complete, 13, 13, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.screen));
    auto* result = dynamic_cast<CompleteScreen*>(Screens()->Show(c.screen, true));
    ASSERT_NE(result, nullptr);
    result->FillScoresTable(players, enemies, c.playerGold, c.enemyGold);
    const auto& rows = result->scoresTable->Cells();
    // This has to stop the test on failure, because the loop uses the row number to index the
    // players, who are the larger team.
    ASSERT_EQ(rows.size(), 3u) << "as many rows as the larger team";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      PlayerScoresInfo* left = rows[i]->teammateScoresInfo.Get();
      PlayerScoresInfo* right = rows[i]->enemyScoresInfo.Get();
      EXPECT_FALSE(left->IsHidden());
      EXPECT_EQ(left->nicknameText->GetText(), players[i].first);
      EXPECT_EQ(left->scoreText->GetText(), std::to_string(players[i].second));
      // The crown belongs to a side, not to its best scorer: in a victory even Bo's row, with no
      // gold, carries it.
      EXPECT_EQ(left->IsWinner(), c.leftCrowned);
      if (i < enemies.size()) {
        EXPECT_FALSE(right->IsHidden());
        EXPECT_EQ(right->nicknameText->GetText(), enemies[i].first);
        EXPECT_EQ(right->IsWinner(), c.rightCrowned);
      } else {
        EXPECT_TRUE(right->IsHidden()) << "the shorter team's side is empty";
      }
    }
    // Rows stack downwards.
    EXPECT_LT(test::CentreOf(*rows[1]).y, test::CentreOf(*rows[0]).y);
    result->FillScoresTable({}, {}, 0, 0);
    Frames(1);
    EXPECT_TRUE(result->scoresTable->Cells().empty()) << "both teams empty: no rows";
    // Hidden at once, so that this result does not stay up under the one the next case shows.
    result->Hide(true);
    Frames(1);
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The whole cycle with nobody at the controls, headless: every screen change comes from a tap on
// a real button (or the level's own events), through the event system and the touch lock.
TEST(GameCycleTest, StartMatchResultAndNextLevelThroughTheRealButtons) {
  test::GameTestEnv env;
  std::vector<GuiScreenType> shown;
  GameSessionOptions options = env.RunOptions();
  options.autoplay = true;
  // Short matches let two of them finish within the frame limit of the loop below.
  options.overrides = {"GameConfig.matchDurationInSeconds=12"};
  // The recorder is attached before the session starts, so that the opening start screen is caught
  // as the first entry.
  options.beforeStart = [&](GameSession&) {
    GuiBaseScreen::OnStartShowing += engine::Delegate<void(GuiBaseScreen*)>::Lambda(
        &shown, 1, [&](GuiBaseScreen* s) { shown.push_back(s->ScreenType()); });
  };
  {
    auto session = env.Start(std::make_unique<test::ScriptedPlatform>(), std::move(options));
    ASSERT_EQ(session->Failure(), "");
    auto* levels = LevelsManager::Instance();
    const int firstIndex = levels->GetData().currentLevelIndex;
    // Two levels played and left: the record moves on at each result, and then the next level is made.
    const auto leftTwo = [&] {
      // The index alone is not enough: it already moves at the second result, and stopping there
      // would end the run before the start screen expected as the seventh entry.
      return levels->GetData().currentLevelIndex >= firstIndex + 2 && levels->CurrentLevel() &&
             !levels->CurrentLevel()->IsFinished();
    };
    // The name over the player's character in the first match: the level was made behind the start
    // screen before the name was typed.
    std::string label;
    // The limit of 5400 frames, 90 seconds at 60 frames a second, ends a run that got stuck; the
    // index check after the loop then reports it.
    for (int i = 0; i < 60 * 90 && !leftTwo(); ++i) {
      session->StepFrame();
      // The label is read once, and not before a second screen has appeared: that is the game
      // screen of the first match, by which time the name has been typed.
      if (!label.empty() || shown.size() < 2) continue;
      Level* level = levels->CurrentLevel();
      if (NicknameLabel* l = level && level->GetPlayer() ? level->GetPlayer()->GetNicknameLabel() : nullptr)
        label = l->nicknameText->GetText();
    }
    EXPECT_EQ(levels->GetData().currentLevelIndex, firstIndex + 2) << "two levels played and left";
    EXPECT_EQ(label, "Goldie") << "the label over the player's character keeps the name it was made with";
    auto* autoplay = GuiManager::Instance()->GetComponent<GuiAutoplay>();
    ASSERT_NE(autoplay, nullptr);
    // One tap on the name field, two on start and two on next make five; more are allowed.
    EXPECT_GE(autoplay->Taps(), 5) << "the name field, and start and next twice";
    EXPECT_EQ(StatisticsManager::Instance()->GameStats()->PlayerNickname(), "Goldie");
  }
  // The outcome of a match played by itself is not fixed, so any of the three result screens will
  // do.
  auto isResult = [](GuiScreenType t) {
    return t == GuiScreenType::Victory || t == GuiScreenType::Defeat || t == GuiScreenType::Complete;
  };
  // Guards the indexing up to shown[6] below.
  ASSERT_GE(shown.size(), 7u);
  EXPECT_EQ(shown[0], GuiScreenType::Start);
  EXPECT_EQ(shown[1], GuiScreenType::Game);
  EXPECT_TRUE(isResult(shown[2])) << engine::EnumName(shown[2]);
  EXPECT_EQ(shown[3], GuiScreenType::Start);
  EXPECT_EQ(shown[4], GuiScreenType::Game);
  EXPECT_TRUE(isResult(shown[5]));
  EXPECT_EQ(shown[6], GuiScreenType::Start);
}

}  // namespace
}  // namespace game
