// Match feedback: vibrations for game moments, spinners, effects that clean up after themselves,
// announcer texts that fade.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/tween_runner.h"
#include "engine/app/application.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/app/game_manager.h"
#include "game/gameplay/announcer.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/gameplay/nickname_label.h"
#include "game/gameplay/player.h"
#include "game/gameplay/rotator.h"
#include "game/gameplay/taptic_manager.h"
#include "game/gameplay/vfx_handler.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/util/object_pool.h"
#include "game/util/pool_manager.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

// Adding the GameManager is enough to create its simple managers, and the vibrations asked for are
// read from the calls the test environment's plugin has recorded.
TEST(TapticManagerTest, MappedMomentsVibrateAndOthersAreSilent) {
  test::GameTestEnv env;
  engine::Scene scene;
  scene.SetAsActive();
  auto* game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  auto* taptic = game->GetSimpleManager<TapticManager>(SimpleManagerType::Taptic);
  ASSERT_NE(taptic, nullptr) << "the game's content has the taptic manager";
  EXPECT_EQ(taptic->taptics.count(TapticType::None), 0u);
  taptic->Play(TapticType::None);
  EXPECT_TRUE(env.plugin.CallTexts().empty()) << "no entry, no vibration";
  taptic->Play(TapticType::LevelComplete);
  // With its entry erased, Jump takes the same silent path as None, so the one recorded call left
  // to find is the one for LevelComplete.
  taptic->taptics.erase(TapticType::Jump);
  taptic->Play(TapticType::Jump);
  ASSERT_EQ(env.plugin.CallTexts().size(), 1u);
  // rfind with position 0 matches only at the start of the text, so this checks the function
  // called and leaves its arguments open.
  EXPECT_EQ(env.plugin.CallTexts()[0].rfind("KxVibrationManagerPlayVibration(", 0), 0u);
}

// The loop keeps a reference to the scene, so the scene has to be declared before it. The scene is
// made active before a test body creates objects in it.
class FeedbackTest : public ::testing::Test {
 protected:
  FeedbackTest() { scene.SetAsActive(); }
  void Seconds(float s) {
    // Rounds to the nearest whole frame at 60 a second, so 0.1 s is 6 frames even when the float
    // product lands slightly beside 6.
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) loop.RunFrame(1.0f / 60);
  }
  test::GameTestEnv env;
  engine::Scene scene;
  engine::FrameLoop loop{scene};
};

TEST_F(FeedbackTest, ARotatorTurnsAtItsSpeedInStepWithPhysics) {
  auto* rotator = scene.CreateGameObject("Sign")->AddComponent<Rotator>();
  rotator->rotationSpeed = 90;
  Seconds(0.5f);
  // The turned +Z axis gives the heading: atan2(x, z) is 0 when facing +Z and grows towards +X. At
  // 90 degrees a second, 0.5 s makes 45, and one 1/60 s frame more or less would already be off by
  // 1.5.
  const glm::vec3 forward = rotator->GetTransform()->Rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(std::atan2(forward.x, forward.z) * 180 / 3.14159265f, 45, 1.0f) << "a quarter turn a second";
  EXPECT_NEAR(forward.y, 0, 1e-4f) << "about the vertical axis only";
}

// An effect with AutoDestroy goes once nothing has lived in it for more than 2 s, counted from
// when it was played: one started late in the run is not taken for long dead.
TEST_F(FeedbackTest, AnEffectLeavesTwoSecondsAfterItsLastParticle) {
  // Moves the scene clock well past the 2 s limit before the effect exists. Near time 0, a dead
  // time wrongly counted from the start of the run would go unnoticed.
  Seconds(5);
  engine::GameObject* go = scene.CreateGameObject("Sparkle");
  auto* system = go->AddComponent<engine::ParticleSystem>();
  // Emission stops after 0.2 s and a particle lives 0.3 s, so the last one dies about 0.5 s after
  // Play. The checks below are timed from that.
  system->SetLooping(false);
  system->SetDuration(0.2f);
  system->SetStartLifetime(engine::FloatRange(0.3f));
  system->SetEmissionRate(40);
  auto* vfx = go->AddComponent<VfxHandler>();
  vfx->rootSystem.Reset(system);
  // Called by hand after rootSystem is assigned, so that it runs with the system in place.
  vfx->Awake();
  // The Ref turns false once the object is destroyed, which makes it the thing to test; go and vfx
  // must not be used after that.
  engine::Ref<engine::GameObject> effect(go);
  vfx->SetAutoDestroy(true);
  vfx->Play();
  Seconds(0.1f);
  EXPECT_TRUE(effect) << "not removed on its first frames";
  EXPECT_TRUE(vfx->IsAlive());
  // Now 2.3 s after Play, so about 1.8 s dead. The next 0.5 s brings that to about 2.3 s, past the
  // limit.
  Seconds(2.2f);
  EXPECT_TRUE(effect) << "its last particle died about 0.5 s in: not 2 s dead yet";
  Seconds(0.5f);
  EXPECT_FALSE(effect) << "gone once dead for more than 2 s";

  engine::GameObject* kept = scene.CreateGameObject("Kept");
  auto* keptVfx = kept->AddComponent<VfxHandler>();
  engine::Ref<engine::GameObject> keptRef(kept);
  keptVfx->Play();
  Seconds(3);
  EXPECT_TRUE(keptRef) << "without AutoDestroy an effect stays";
}

TEST_F(FeedbackTest, AnAnnouncerShowsItsLinesThenFadesAndSaysSo) {
  engine::GameObject* go = scene.CreateGameObject("Announcer");
  auto* text = go->AddComponent<engine::Text>();
  auto* announcer = go->AddComponent<Announcer>();
  // The text should stay opaque until 0.5 s and be gone by 0.75 s. The samples at 0.4 s and 0.9 s
  // lie on either side of the fade.
  announcer->textLabel.Reset(text);
  announcer->fadeDelay = 0.5f;
  announcer->fadeDuration = 0.25f;
  int finished = 0;
  announcer->OnFadeFinished += engine::Delegate<void()>::Lambda(this, 1, [&] { ++finished; });

  announcer->Initialize("", "+3");
  EXPECT_EQ(text->GetText(), "+3") << "no message: one line";
  announcer->Initialize("Stolen!", "+7");
  EXPECT_EQ(text->GetText(), "Stolen!\n+7");
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(text->Alpha(), 1) << "fully visible for its delay";
  Seconds(0.5f);
  EXPECT_NEAR(text->Alpha(), 0, 1e-4f);
  // Initialize ran twice, so more than one finish is accepted.
  EXPECT_GE(finished, 1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The announcer and the name label live in the interface's overlay, not under the character:
// they must leave with their character, not outlive its level.
TEST(CharacterFeedbackTest, AnnouncerAndLabelLeaveWithTheirLevel) {
  test::GameTestEnv env;
  auto session = env.Start(std::make_unique<test::ScriptedPlatform>());
  ASSERT_EQ(session->Failure(), "");
  // Frames of the application itself: the session would end a run left without a level.
  engine::Application& app = session->App();
  for (int i = 0; i < 5; ++i) app.RunFrame();
  Level* level = LevelsManager::Instance()->CurrentLevel();
  ASSERT_NE(level, nullptr);
  Player* player = level->GetPlayer();
  ASSERT_NE(player, nullptr);
  player->AddStolenGold(3);
  engine::Ref<Announcer> announcer(player->CurrentAnnouncer());
  engine::Ref<NicknameLabel> label(player->GetNicknameLabel());
  ASSERT_TRUE(announcer);
  ASSERT_TRUE(label);
  LevelsManager::Instance()->DestroyCurrentLevel();
  app.RunFrame();
  EXPECT_FALSE(announcer);
  EXPECT_FALSE(label);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The match's effects come from pools: each finished one goes back to its pool and is what the
// next moment of the same kind plays.
TEST_F(FeedbackTest, MatchEffectsComeFromPoolsAndGoBackWhenDone) {
  const GameConfig* config = GameConfig::Instance();
  for (const auto* effect : {&config->pickUpVfx, &config->stealVfx, &config->scatterVfx}) {
    ASSERT_TRUE(*effect) << "the game's configuration names its effects";
    VfxHandler* first = VfxHandler::PlayOnce(*effect, nullptr, glm::vec3(1, 0, 2));
    ASSERT_NE(first, nullptr);
    engine::GameObject* object = first->GetGameObject();
    EXPECT_TRUE(first->AutoDestroy());
    // Long enough for the effect to play out and then stay dead past its 2 s limit. Here
    // AutoDestroy ends in a return to the pool, not in destruction.
    Seconds(3.5f);
    ObjectPool* pool = PoolManager::Instance()->FindPool((*effect)->Root());
    ASSERT_NE(pool, nullptr) << (*effect)->Name();
    // The count covers idle objects only: 1 while the effect waits in the pool, 0 once the second
    // PlayOnce has taken it out.
    EXPECT_EQ(pool->GetObjectsCount(), 1) << "back in its pool once done";
    VfxHandler* second = VfxHandler::PlayOnce(*effect, nullptr, glm::vec3(0));
    EXPECT_EQ(second->GetGameObject(), object) << "the next one is the same object again";
    EXPECT_EQ(pool->GetObjectsCount(), 0);
  }
}

}  // namespace
}  // namespace game
