#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/gameplay/announcer.h"
#include "game/gameplay/flat_vector.h"
#include "game/gameplay/match_overlay.h"
#include "game/gameplay/running_bar.h"
#include "game/gameplay/team_base.h"
#include "match_fixture.h"

namespace game {
namespace {

class PlayerTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLevel());
    player->StartGame();
    player->SetAllowMove(true);
    dpi = engine::Application::Current()->GetInput().DensityDpi();
    config->characterRotationSpeed = 3000;
    config->minRotationSpeed = 0.5f;
    config->maxRotationSpeed = 6;
  }
  float Angle() const { return std::atan2(player->MovementDirection().z, player->MovementDirection().x); }
  // The turn, in radians, a finger move of `inches` in one frame asks for.
  float TurnOf(float inches) const { return inches * config->CharacterRotationSpeed() * dt * kDegToRad; }

  float dpi = 160;
  const float dt = kStep;
};

TEST_F(PlayerTest, DragsTurnWithinTheDeadZoneAndTheCap) {
  touches->TouchBegan(3, glm::vec2(200, 200));
  // Up the screen is +z; a move below the dead zone turns nothing but moves the reference point.
  const float small = config->MinRotationSpeed() * dt / TurnOf(1) * 0.8f;  // inches
  touches->TouchMoved(3, glm::vec2(200, 200 + small * dpi));
  EXPECT_FLOAT_EQ(Angle(), 0);
  touches->TouchMoved(3, glm::vec2(200, 200 + small * dpi * 2));
  EXPECT_FLOAT_EQ(Angle(), 0) << "measured from the last report, not the first";

  // A move a little above it turns by exactly what it asks, toward the drag.
  const float inches = config->MinRotationSpeed() * dt / TurnOf(1) * 2;
  glm::vec2 at(200, 400);
  touches->TouchEnded(3);
  touches->TouchBegan(3, at);
  touches->TouchMoved(3, at + glm::vec2(0, inches * dpi));
  EXPECT_NEAR(Angle(), TurnOf(inches), 1e-4f);
  // The character faces where it goes: its +x along the movement.
  const glm::vec3 facing = player->GetTransform()->Right();
  EXPECT_NEAR(glm::dot(facing, player->MovementDirection()), 1, 1e-4f);

  // A fast drag the opposite way turns by the cap, and keeps turning on later reports.
  const float before = Angle();
  at += glm::vec2(0, inches * dpi);
  touches->TouchMoved(3, at + glm::vec2(-3 * dpi, 0));
  EXPECT_NEAR(std::abs(Angle() - before), config->MaxRotationSpeed() * dt, 1e-4f);
}

// The first finger down steers. A second one (a thumb beside it, a palm) neither restarts the
// movement, nor turns the character, nor moves the point the first one's drag is measured from,
// nor stops it when it lifts; lifting the steering finger stops the character.
TEST_F(PlayerTest, TheFirstFingerDownSteersAndOthersNeitherTurnNorStopIt) {
  Place(*player, glm::vec3(0, 0, -3));
  touches->TouchBegan(0, glm::vec2(100, 100));
  touches->TouchBegan(1, glm::vec2(300, 300));
  touches->TouchBegan(1, glm::vec2(300, 300));  // a finger already down is ignored
  EXPECT_EQ(touches->TouchesCount(), 2);
  EXPECT_EQ(player->SteeringFinger(), 0);
  Frames(10);
  const float moved = player->GetTransform()->Position().x;
  EXPECT_NEAR(moved, config->CharacterWalkingSpeed() * kStep * 9, 0.15f) << "one routine, not two";

  // The second finger's drags turn nothing, however far.
  touches->TouchMoved(1, glm::vec2(900, 300));
  touches->TouchMoved(1, glm::vec2(300, 900));
  EXPECT_FLOAT_EQ(Angle(), 0);
  // The first finger's drag is measured from its own last report.
  const float inches = config->MinRotationSpeed() * dt / TurnOf(1) * 2;
  touches->TouchMoved(0, glm::vec2(100, 100 + inches * dpi));
  EXPECT_NEAR(Angle(), TurnOf(inches), 1e-4f);

  touches->TouchEnded(1);
  EXPECT_GT(player->Speed(), 0) << "the second finger's lift stopped the character";
  Frames(5);
  EXPECT_GT(player->GetTransform()->Position().x, moved + 0.1f);

  touches->TouchEnded(0);
  EXPECT_EQ(player->Speed(), 0);
  EXPECT_EQ(player->GetRunningBar()->Progress(), 0) << "the running bar is empty";
  EXPECT_FALSE(player->SteeringFinger());
  const float stopped = player->GetTransform()->Position().x;
  Frames(5);
  EXPECT_NEAR(player->GetTransform()->Position().x, stopped, 0.02f);

  // The next finger down steers, whichever it is.
  touches->TouchBegan(4, glm::vec2(500, 500));
  EXPECT_EQ(player->SteeringFinger(), 4);
  Frames(5);
  EXPECT_GT(player->GetTransform()->Position().x, stopped + 0.1f);
  touches->TouchEnded(4);
  touches->TouchEnded(7);  // never down: ignored
  touches->TouchMoved(7, glm::vec2(0, 0));
  EXPECT_EQ(touches->TouchesCount(), 0);
}

TEST_F(PlayerTest, BeforeTheCameraArrivesATouchEmptiesTheBarAndNothingMoves) {
  player->SetAllowMove(false);
  Place(*player, glm::vec3(0, 0, -3));
  player->SetRunningChargeTimer(0.5f);
  EXPECT_GT(player->GetRunningBar()->Progress(), 0);
  touches->TouchBegan(0, glm::vec2(100, 100));
  EXPECT_EQ(player->GetRunningBar()->Progress(), 0);
  Frames(10);
  EXPECT_NEAR(player->GetTransform()->Position().x, 0, 1e-3f);
}

TEST_F(PlayerTest, AfterTheMatchTouchesNoLongerReachIt) {
  touches->TouchBegan(0, glm::vec2(100, 100));
  player->FinishGame();
  EXPECT_FALSE(player->IsMoving());
  const glm::vec3 dir = player->MovementDirection();
  touches->TouchMoved(0, glm::vec2(100, 900));
  touches->TouchBegan(2, glm::vec2(100, 100));
  EXPECT_EQ(player->MovementDirection(), dir);
  EXPECT_FALSE(player->IsMoving());
}

TEST_F(PlayerTest, StealingShowsAnAnnouncerWithTheCount) {
  engine::GameObject* overlay = app.GetScene().CreateGameObject("Overlay");
  MatchOverlay::SetRoot(overlay->GetTransform());
  player->AddStolenGold(7);
  EXPECT_EQ(player->CollectedGoldCount(), 7);
  Announcer* announcer = player->CurrentAnnouncer();
  ASSERT_TRUE(announcer);
  const std::string text = announcer->textLabel->GetText();
  EXPECT_TRUE(text.ends_with("\n+7")) << text;
  const auto& headings = config->StealAnnouncerTexts();
  EXPECT_NE(std::find(headings.begin(), headings.end(), text.substr(0, text.size() - 3)), headings.end()) << text;
  player->AddStolenGold(1);
  EXPECT_EQ(player->CurrentAnnouncer(), announcer) << "one at a time";
  Frames(static_cast<int>((announcer->fadeDelay + announcer->fadeDuration) / kStep) + 3);
  EXPECT_FALSE(player->CurrentAnnouncer()) << "gone when it has faded";
}

// The store's announcer tells what happens to the base: not "Safe!" with a rival at the drop point,
// and the heap raided right after is told as such, counted over all that was taken.
TEST_F(PlayerTest, AStoreARaiderMeetsIsNotCalledSafeAndItsRaidIsTold) {
  engine::GameObject* overlay = app.GetScene().CreateGameObject("Overlay");
  MatchOverlay::SetRoot(overlay->GetTransform());
  level->CreateCharacters(nullptr);
  Character* raider = level->EnemyTeamCharacters().front();
  TeamBase* home = level->playerTeamBase.Get();
  const glm::vec3 drop = home->GetTransform()->Position() + glm::vec3(2, 0, 0);
  auto heading = [&] {
    const Announcer* a = player->CurrentAnnouncer();
    const std::string text = a ? a->textLabel->GetText() : "";
    return std::pair{text.substr(0, text.find('\n')), text.substr(text.find('\n') + 1)};
  };
  auto among = [](const std::string& text, const std::vector<std::string>& texts) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  ASSERT_FALSE(config->GuardBaseAnnouncerTexts().empty());
  ASSERT_FALSE(config->RaidedAnnouncerTexts().empty());

  // Nobody near: a store is told as one.
  Place(*player, drop);
  Place(*raider, drop + glm::vec3(0, 0, 8));
  player->AddGold(4);
  player->StoreGoldOnBase();
  EXPECT_TRUE(among(heading().first, config->PushBaseAnnouncerTexts())) << heading().first;
  EXPECT_EQ(heading().second, "+4");
  Frames(static_cast<int>(config->RaidWatchSeconds() / kStep) + 60);
  EXPECT_FALSE(player->CurrentAnnouncer()) << "no raid came: nothing more to say";

  // A rival at the drop point: a warning, then the raid it makes, bar by bar.
  Place(*raider, drop + glm::vec3(2.2f, 0, 0));  // near, not yet on the heap
  player->AddGold(6);
  player->StoreGoldOnBase();
  EXPECT_TRUE(among(heading().first, config->GuardBaseAnnouncerTexts())) << heading().first;
  EXPECT_EQ(heading().second, "+6");
  for (int taken = 1; taken <= 3; ++taken) {
    GoldBar* bar = nullptr;
    for (GoldBar* b : home->Gold())
      if (b->Owner() == player) bar = b;
    ASSERT_TRUE(bar);
    raider->CollectGold(bar);
    Frames(1);
    EXPECT_TRUE(among(heading().first, config->RaidedAnnouncerTexts())) << heading().first;
    EXPECT_EQ(heading().second, "-" + std::to_string(taken));
  }
}

}  // namespace
}  // namespace game
