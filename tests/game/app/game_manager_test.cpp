#include "game/app/game_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/app/updater.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game {
namespace {

class TestTapticManager final : public SimpleManager, public IUpdatable {
 public:
  int strength = 0;
  int updates = 0;
  void CustomUpdate(float) override { ++updates; }
  static void Describe(engine::TypeBuilder<TestTapticManager>& t) {
    t.Base<SimpleManager>();
    t.Field("strength", &TestTapticManager::strength);
  }
};

class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() {
    engine::TypeOf<TestTapticManager>();
    const std::string taptic = content.AddResource("Managers/Taptic.prefab", R"({
      "name": "TapticManager", "transform": {"position": [4, 5, 6], "scale": 3},
      "components": [{"type": "TestTapticManager", "strength": 7}]})");
    content.AddResource("Storages/Simple.asset", R"({"type": "SimpleManagersStorage", "prefabs": {
      "Taptic": {"link": {"assetGUID": ")" + taptic + R"("}, "shouldUsePool": false}}})");
    content.AddResource("ContentStorage.asset",
                        R"({"type": "ContentStorage", "simpleManagersStorage": "Storages/Simple"})");
    content.WriteGuids();
    env.content.Rescan();
    scene.SetAsActive();
    manager = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
    manager->Initialize();
    GameManager::OnTouchLockChanged +=
        engine::Delegate<void(bool)>::Lambda(this, 0, [this](bool locked) { changes.push_back(locked); });
  }

  test::TempContent content;
  test::GameTestEnv env{content.Root()};
  engine::Scene scene;
  GameManager* manager = nullptr;
  std::vector<bool> changes;
};

TEST_F(GameManagerTest, TheTouchLockIsOnWhileAnyOwnerHoldsIt) {
  engine::GameObject* a = scene.CreateGameObject("a");
  engine::GameObject* b = scene.CreateGameObject("b");
  manager->LockTouches(a);
  manager->LockTouches(b);
  manager->UnlockTouches(a);
  EXPECT_TRUE(manager->IsTouchLocked());
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  manager->UnlockTouches(b);
  EXPECT_FALSE(manager->IsTouchLocked());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // An owner counts once, however often it locks.
  manager->LockTouches(a);
  manager->LockTouches(a);
  manager->UnlockTouches(a);
  EXPECT_FALSE(manager->IsTouchLocked());
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));

  // Unlocking for an owner that never locked changes nothing.
  manager->UnlockTouches(b);
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(GameManagerTest, DestroyedOwnersAndForceUnlockReleaseTheLock) {
  engine::GameObject* screen = scene.CreateGameObject("screen");
  engine::GameObject* popup = scene.CreateGameObject("popup");
  manager->LockTouches(screen);
  manager->LockTouches(popup);
  scene.Destroy(screen);
  scene.FlushDestroyed();
  manager->UnlockTouches(popup);
  EXPECT_FALSE(manager->IsTouchLocked()) << "a destroyed owner no longer holds the lock";
  manager->LockTouches(popup);
  manager->ForceUnlockTouches();
  manager->ForceUnlockTouches();
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GameManagerTest, SimpleManagersAreCreatedOnceFromTheirTemplate) {
  auto* first = manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->strength, 7);
  EXPECT_EQ(first->GetTransform()->Parent(), manager->GetTransform());
  EXPECT_EQ(first->GetTransform()->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(first->GetTransform()->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic), first);
  EXPECT_EQ(manager->GetTransform()->ChildCount(), 1u);
  Updater::Instance()->CustomUpdate(0.1f);
  EXPECT_EQ(first->updates, 1) << "an updatable simple manager joined the update hub when initialised";
  EXPECT_EQ(manager->GetSimpleManager<GameManager>(SimpleManagerType::Taptic), nullptr) << "not of that type";
}

TEST_F(GameManagerTest, AMissingSimpleManagerTemplateIsReportedEachTime) {
  content.AddResource("Storages/Simple.asset", R"({"type": "SimpleManagersStorage", "prefabs": {}})");
  env.content.UnloadAll();
  ResetGameClassState();
  RegisterGameTypes();
  env.content.SetAsCurrent();
  engine::ScopedLogCapture log;
  EXPECT_EQ(manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic), nullptr);
  EXPECT_EQ(manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic), nullptr);
  EXPECT_EQ(log.Count("No SimpleManager Taptic"), 2);
}

}  // namespace
}  // namespace game
