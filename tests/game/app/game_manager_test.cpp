/*
 * Checks that touch locks are counted by owner, that simple managers are built from content
 * templates, and that managers join and leave the update hub. The fixture writes a small content
 * tree, rescans it and initialises a GameManager, whose requests go from the root asset to the
 * storage and on to the prefab. Tests that rewrite the storage unload the content and reset class
 * state before asking again. `changes` records the lock events, so the tests see each transition
 * as well as the final state.
 */
#include "game/app/game_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"
#include "game/app/updater.h"
#include "game/startup/game_types.h"
#include "game/util/class_state.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game {
namespace {

// Both counters start at 0, so a `strength` of 7 can only come from the template, and `updates`
// shows how often the hub called.
class TestTapticManager final : public SimpleManager, public IUpdatable {
 public:
  int strength = 0;
  int updates = 0;
  void CustomUpdate(float) override { ++updates; }
  static void Describe(engine::TypeBuilder<TestTapticManager>& t) {
    t.Base<SimpleManager>();
    // The name given here is the key under which the prefab's JSON sets the value.
    t.Field("strength", &TestTapticManager::strength);
  }
};

class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() {
    // Called for its effect alone, as the result is dropped: the type has to be known before a
    // prefab names it.
    engine::TypeOf<TestTapticManager>();
    // The odd position and scale are there to be overridden: a created manager must end up at 0
    // with scale 1. The returned GUID is what the storage links to.
    const std::string taptic = content.AddResource("Managers/Taptic.prefab", R"({
      "name": "TapticManager", "transform": {"position": [4, 5, 6], "scale": 3},
      "components": [{"type": "TestTapticManager", "strength": 7}]})");
    content.AddResource("Storages/Simple.asset", R"({"type": "SimpleManagersStorage", "prefabs": {
      "Taptic": {"link": {"assetGUID": ")" + taptic + R"("}, "shouldUsePool": false}}})");
    content.AddResource("ContentStorage.asset",
                        R"({"type": "ContentStorage", "simpleManagersStorage": "Storages/Simple"})");
    // `env` was built on the folder before these files were written, so the GUIDs are written once
    // all resources exist and the content is then scanned again.
    content.WriteGuids();
    env.content.Rescan();
    scene.SetAsActive();
    manager = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
    manager->Initialize();
    GameManager::OnTouchLockChanged +=
        engine::Delegate<void(bool)>::Lambda(this, 0, [this](bool locked) { changes.push_back(locked); });
  }

  test::TempContent content;
  // Needs `content` declared above it, since members are built in order and this one takes its
  // root folder.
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
  // Two locks and one release gave a single event: only the first owner to lock and the last to
  // let go change the state.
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
  // Destroy only marks the object; the flush carries it out. `screen` never unlocks, so the
  // popup's release can free the touches only if the destroyed owner is no longer counted.
  scene.FlushDestroyed();
  manager->UnlockTouches(popup);
  EXPECT_FALSE(manager->IsTouchLocked()) << "a destroyed owner no longer holds the lock";
  manager->LockTouches(popup);
  manager->ForceUnlockTouches();
  // The second call finds no lock and raises no event, which keeps `changes` at four entries.
  manager->ForceUnlockTouches();
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GameManagerTest, SimpleManagersAreCreatedOnceFromTheirTemplate) {
  auto* first = manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->strength, 7);
  // The new manager hangs under the GameManager with a neutral transform, in place of the
  // template's position (4, 5, 6) and scale 3.
  EXPECT_EQ(first->GetTransform()->Parent(), manager->GetTransform());
  EXPECT_EQ(first->GetTransform()->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(first->GetTransform()->LocalScale(), glm::vec3(1.0f));
  // A second request returns the same instance, and the child count below confirms that no other
  // copy was made.
  EXPECT_EQ(manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic), first);
  EXPECT_EQ(manager->GetTransform()->ChildCount(), 1u);
  // One direct pass of the hub must give exactly one update; 2 would mean a double registration.
  Updater::Instance()->CustomUpdate(0.1f);
  EXPECT_EQ(first->updates, 1) << "an updatable simple manager joined the update hub when initialised";
  EXPECT_EQ(manager->GetSimpleManager<GameManager>(SimpleManagerType::Taptic), nullptr) << "not of that type";
}

TEST_F(GameManagerTest, AMissingSimpleManagerTemplateIsReportedEachTime) {
  content.AddResource("Storages/Simple.asset", R"({"type": "SimpleManagersStorage", "prefabs": {}})");
  // Unloading makes the rewritten storage be read in place of the loaded one. Types are registered
  // and the content made current after the reset, because both have to be in place for the next
  // request.
  env.content.UnloadAll();
  ClassState::ResetAll();
  RegisterGameTypes();
  env.content.SetAsCurrent();
  engine::ScopedLogCapture log;
  EXPECT_EQ(manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic), nullptr);
  EXPECT_EQ(manager->GetSimpleManager<TestTapticManager>(SimpleManagerType::Taptic), nullptr);
  // A failed lookup is not remembered as done, so two requests log two lines.
  EXPECT_EQ(log.Count("No SimpleManager Taptic"), 2);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(GameManagerTest, ATemplateWithoutASimpleManagerLeavesNothingBehind) {
  // This prefab loads but carries no component, so the failure comes after a copy was made and not
  // at the lookup.
  const std::string plain = content.AddResource("Managers/Plain.prefab", R"({"name": "NotAManager"})");
  content.AddResource("Storages/Simple.asset", R"({"type": "SimpleManagersStorage", "prefabs": {
      "Taptic": {"link": {"assetGUID": ")" + plain +
                                                   R"("}, "shouldUsePool": false}}})");
  // Unlike a plain overwrite, this adds a new file, so its GUID has to be written and scanned
  // before the storage's link can resolve.
  content.WriteGuids();
  env.content.Rescan();
  env.content.UnloadAll();
  ClassState::ResetAll();
  RegisterGameTypes();
  env.content.SetAsCurrent();
  engine::ScopedLogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->GetSimpleManager(SimpleManagerType::Taptic), nullptr);
  // Destruction waits for the flush, so rejected copies would still count as children before it.
  scene.FlushDestroyed();
  EXPECT_EQ(manager->GetTransform()->ChildCount(), 0u) << "no copy is left in the scene";
  EXPECT_EQ(log.Count("Taptic"), 3) << "each request names the type it could not make";
}

// A manager of the whole run that counts its frame calls.
class CountingManager final : public AlwaysExistingManager<CountingManager>, public IUpdatable {
 public:
  int updates = 0;
  void CustomUpdate(float) override { ++updates; }
  static void Describe(engine::TypeBuilder<CountingManager>&) {}
};

// Counts like the class above but through the other base, so both ways of registering go through
// the same checks.
class CountingSimpleManager final : public SimpleManager, public IUpdatable {
 public:
  int updates = 0;
  void CustomUpdate(float) override { ++updates; }
  static void Describe(engine::TypeBuilder<CountingSimpleManager>& t) { t.Base<SimpleManager>(); }
};

// Each Initialize registers once more, each Deinitialize removes one, and destroying the manager
// removes every registration it still has.
template <class M>
void ExpectRegistrationsMatchCalls(engine::Scene& scene) {
  Updater* hub = Updater::Instance();
  // The hub may already hold other subscribers, so later counts are compared with this one and not
  // with 0.
  const std::size_t before = hub->OnUpdate.Count();
  M* m = scene.CreateGameObject("m")->AddComponent<M>();
  m->Initialize();
  m->Initialize();
  EXPECT_EQ(hub->OnUpdate.Count(), before + 2) << "registering twice is called twice";
  m->Deinitialize();
  m->Deinitialize();
  // One call more than there were registrations: above the starting count it goes 2, 1, 0 and
  // stays at 0, so nobody else's entry is removed.
  m->Deinitialize();
  EXPECT_EQ(hub->OnUpdate.Count(), before);
  m->Initialize();
  m->Initialize();
  // Two registrations less one leave a single entry for the destruction below to remove.
  m->Deinitialize();
  scene.Destroy(m->GetGameObject());
  scene.FlushDestroyed();
  EXPECT_EQ(hub->OnUpdate.Count(), before) << "a destroyed manager leaves the hub";
  hub->CustomUpdate(0.1f);  // must not reach the destroyed manager
}

TEST(ManagerRegistrationTest, RegistrationsFollowInitializeDeinitializeAndDestroy) {
  // Start from fresh class state, so that hub entries left by earlier tests play no part.
  ClassState::ResetAll();
  engine::TypeOf<CountingManager>();
  engine::TypeOf<CountingSimpleManager>();
  engine::Scene scene;
  scene.SetAsActive();
  {
    // The trace lasts until its block closes, so a failure names only the kind of manager being
    // checked.
    SCOPED_TRACE("always-existing manager");
    ExpectRegistrationsMatchCalls<CountingManager>(scene);
  }
  {
    SCOPED_TRACE("simple manager");
    ExpectRegistrationsMatchCalls<CountingSimpleManager>(scene);
  }
  // Leaves no types or hub entries of this test to those that run later in the same process.
  ClassState::ResetAll();
}

}  // namespace
}  // namespace game
