/*
 * Drives the object pool through a small two-object prefab whose Spark components log each
 * callback they get. A test writes the prefab to a temporary directory, loads it as a template,
 * makes the scene active and then pops, pushes or clones copies, either on a pool directly or
 * through ObjectPoolHelper. The callback log is one file-wide list, so tests clear it between
 * steps and compare it whole, order included. Pools put in the scene by hand do their start work
 * only when Frame() runs or, for the manager, when its object becomes active.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"
#include "game/util/object_pool.h"
#include "game/util/object_pool_helper.h"
#include "game/util/pool_callback.h"
#include "game/util/pool_manager.h"
#include "game/util/poolable_object_info.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

// Shared by every Spark and by the lambda passed to Pop, so one list shows how their calls
// interleave.
std::vector<std::string> calls;

// Records the pool callbacks it receives, tagged with its object's name.
class Spark : public engine::Component, public IPoolCallback {
 public:
  void OnCreateFromPool() override { Note("create"); }
  void OnReturnToPool() override { Note("return"); }
  void OnPop() override { Note("pop"); }
  void OnPush() override { Note("push"); }
  // Nothing is described because Spark has no fields to load; the prefab gives only its type.
  static void Describe(engine::TypeBuilder<Spark>&) {}

 private:
  void Note(const char* what) { calls.push_back(GetGameObject()->Name() + "." + what); }
};

// The fixture empties `calls` for each test, since the list outlives any one of them.
class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    // The prefab refers to Spark only by the string "Spark", so its type is touched before any
    // template is loaded.
    engine::TypeOf<Spark>();
    calls.clear();
  }
  // The prefab has a root and one child, each with a Spark, which lets a test tell callbacks sent
  // to the whole copy from those sent to the root alone. The rescan is needed because `env` was
  // built on the directory before this file was in it.
  std::shared_ptr<engine::Template> LoadTemplate() {
    dir.Write("Resources/Effects/Sparkle.prefab", R"({"name": "Sparkle", "transform": {"position": [5, 5, 5]},
      "components": [{"type": "Spark"}], "children": [{"name": "Trail", "components": [{"type": "Spark"}]}]})");
    env.content.Rescan();
    return env.content.Load<engine::Template>("Effects/Sparkle");
  }
  // Stands in for a frame: pending starts run first, then objects waiting for destruction go.
  void Frame() {
    scene.RunStarts();
    scene.FlushDestroyed();
  }

  // Must stay above `env`, which takes its path while being constructed and is destroyed before
  // it.
  engine::test::TempDir dir;
  test::GameTestEnv env{dir.Path()};
  engine::Scene scene;
  std::shared_ptr<engine::Template> tmpl;
};

TEST_F(PoolTest, OnePoolPerTemplateNamedAfterIt) {
  tmpl = LoadTemplate();
  ASSERT_NE(tmpl, nullptr);
  scene.SetAsActive();
  ObjectPool* pool = PoolManager::Instance()->PoolForObject(tmpl);
  EXPECT_EQ(PoolManager::Instance()->PoolForObject(tmpl), pool);
  EXPECT_EQ(pool->GetGameObject()->Name(), "SparklePool");
  EXPECT_EQ(PoolManager::Instance()->Pools().size(), 1u);
  EXPECT_EQ(PoolManager::Instance()->GetGameObject()->Name(), "PoolManager");
  // Pools made by the manager extend by default, so their first Pop can succeed with nothing
  // parked.
  EXPECT_TRUE(pool->autoExtend);
  PoolManager::Instance()->RemoveObjectPool(pool);
  EXPECT_EQ(PoolManager::Instance()->FindPool(tmpl->Root()), nullptr);
}

TEST_F(PoolTest, PushThenPopGivesTheSameCopyBackWithItsCallbacks) {
  tmpl = LoadTemplate();
  scene.SetAsActive();
  ObjectPool* pool = PoolManager::Instance()->PoolForObject(tmpl);
  Frame();  // the pool starts: it parks under its own object from now on
  engine::GameObject* copy = pool->Pop();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Sparkle");
  // Creation reaches both root and child, while the pop callback reaches the root only. Returning
  // splits the same way: "return" for both, "push" for the root.
  EXPECT_EQ(calls, (std::vector<std::string>{"Sparkle.create", "Trail.create", "Sparkle.pop"}));
  calls.clear();

  pool->Push(copy);
  EXPECT_EQ(calls, (std::vector<std::string>{"Sparkle.return", "Trail.return", "Sparkle.push"}));
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->GetTransform()->Position(), ObjectPool::GO_POOL_POSITION);
  EXPECT_EQ(copy->GetTransform()->Parent(), pool->GetTransform());
  EXPECT_TRUE(copy->GetComponent<PoolableObjectInfo>()->inPool);
  EXPECT_EQ(pool->currentCount, 1);
  calls.clear();

  engine::GameObject* again = pool->Pop([](engine::GameObject* go) { calls.push_back("pre " + go->Name()); });
  EXPECT_EQ(again, copy);
  EXPECT_TRUE(again->ActiveSelf());
  EXPECT_FALSE(again->GetComponent<PoolableObjectInfo>()->inPool);
  // The lambda runs before any callback of the copy. "create" is sent again although the object is
  // a reused one, so it marks each leaving of the pool, not each construction.
  EXPECT_EQ(calls, (std::vector<std::string>{"pre Sparkle", "Sparkle.create", "Trail.create", "Sparkle.pop"}));
  EXPECT_EQ(pool->GetObjectsCount(), 0);
}

TEST_F(PoolTest, AnEmptyPoolExtendsOnlyWhenAllowed) {
  tmpl = LoadTemplate();
  scene.SetAsActive();
  engine::GameObject* holder = scene.CreateGameObject("Pools");
  auto* pool = holder->AddComponent<ObjectPool>();
  pool->SetPrefab(tmpl);
  // Has to be set before Frame(), because the copies are made when the pool starts.
  pool->preInstantiateCount = 2;
  Frame();
  EXPECT_EQ(pool->GetStackLenght(), 2) << "made when the pool started";
  EXPECT_NE(pool->Pop(), nullptr);
  EXPECT_NE(pool->Pop(), nullptr);
  // Two copies were made and two popped, so the third Pop has nothing to give and returns null.
  EXPECT_EQ(pool->Pop(), nullptr) << "empty and not extending";
  pool->autoExtend = true;
  engine::GameObject* fresh = pool->Pop();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), "Sparkle");
}

TEST_F(PoolTest, ReturningGivesBackToThePoolOrDestroys) {
  tmpl = LoadTemplate();
  scene.SetAsActive();
  engine::GameObject* pooled = ObjectPoolHelper::Clone(tmpl);
  ASSERT_NE(pooled, nullptr);
  EXPECT_NE(pooled->GetComponent<PoolableObjectInfo>(), nullptr);
  ObjectPoolHelper::ReturnToPool(pooled);
  ObjectPoolHelper::ReturnToPool(pooled);  // already parked: nothing
  ObjectPool* pool = PoolManager::Instance()->FindPool(tmpl->Root());
  // One, not two: the second return of the same object left the count alone.
  EXPECT_EQ(pool->GetObjectsCount(), 1);
  EXPECT_EQ(ObjectPoolHelper::Clone(tmpl), pooled);

  // With `false` the copy gets no PoolableObjectInfo, and returning it therefore destroys it
  // instead of parking it.
  engine::GameObject* loose = ObjectPoolHelper::Clone(tmpl->MutableRoot(), false);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetComponent<PoolableObjectInfo>(), nullptr) << "a plain copy without a pool";
  EXPECT_EQ(loose->Name(), "Sparkle");
  ObjectPoolHelper::ReturnToPool(loose);
  EXPECT_TRUE(loose->IsDestroyPending());
}

TEST_F(PoolTest, DesignedPoolsAreCheckedWhenTheManagerStarts) {
  tmpl = LoadTemplate();
  scene.SetAsActive();
  engine::ScopedLogCapture log;
  engine::GameObject* root = scene.CreateGameObject("Pools");
  // Kept inactive while the children are built, so that the manager finds all three pools with
  // their templates set once it is activated.
  root->SetActive(false);
  for (const char* name : {"first", "twin", "empty"}) {
    auto* pool = scene.CreateGameObject(name, root->GetTransform())->AddComponent<ObjectPool>();
    if (std::string(name) != "empty") pool->SetPrefab(tmpl);
  }
  root->AddComponent<PoolManager>();
  root->SetActive(true);
  EXPECT_EQ(log.Count("Missing prefab in pool : empty"), 1);
  EXPECT_EQ(log.Count("Duplicate : Sparkle"), 1);
  // Of two pools with the same template the first keeps the lookup; the twin is logged but stays
  // in Pools().
  EXPECT_EQ(PoolManager::Instance()->FindPool(tmpl->Root())->GetGameObject()->Name(), "first");
  // Every pool below the manager is one of its pools, the one without a template too, in order.
  std::vector<std::string> pools;
  for (const auto& pool : PoolManager::Instance()->Pools()) pools.push_back(pool->GetGameObject()->Name());
  EXPECT_EQ(pools, (std::vector<std::string>{"first", "twin", "empty"}));
}

}  // namespace
}  // namespace game
