/*
 * Covers three kinds of single instance: components living in a scene, configuration assets, and
 * plain objects made on first use. The component tests follow a registry that adopts a placed
 * component, creates a missing one under a shared root, and counts instances as they awake and are
 * destroyed. Configuration assets are looked up by type name in the current database and fall back
 * to defaults. All of this is class-level state, so the order of resets, scenes and databases
 * matters.
 */
#include "game/util/singleton.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"
#include "game/util/class_state.h"
#include "game/util/scriptable_singleton.h"
#include "game/util/singleton_component.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

class Radar : public SingletonComponent<Radar> {};
class Sonar : public SingletonComponent<Sonar> {};

class Tuning final : public ScriptableSingleton<Tuning> {
 public:
  float speed = 1.5f;
  // The field name has to match the key in the asset, or the loaded speed would not reach the
  // member.
  static void Describe(engine::TypeBuilder<Tuning>& t) { t.Field("speed", &Tuning::speed); }
};

struct Counter : Singleton<Counter> {
  int value = 0;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Instances registered by an earlier test belong to a scene that is gone, so they are
    // forgotten before this scene becomes active.
    ClassState::ResetAll();
    engine::Log::SetDevelopmentBuild(true);
    scene.SetAsActive();
  }
  engine::Scene scene;
  engine::ScopedLogCapture log;
};

TEST_F(SingletonTest, AnExistingComponentIsTheInstanceWithoutAWord) {
  Radar* placed = scene.CreateGameObject("Radar")->AddComponent<Radar>();
  EXPECT_TRUE(Radar::HasFoundInstance());
  EXPECT_EQ(Radar::Instance(), placed);
  EXPECT_EQ(Radar::InstanceIfExist(), placed);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, MissingInstancesAreCreatedUnderOneSharedRoot) {
  // InstanceIfExist only looks, whereas Instance below may create.
  EXPECT_EQ(Radar::InstanceIfExist(), nullptr);
  EXPECT_EQ(scene.Roots().size(), 0u) << "asking whether one exists creates nothing";

  Radar* radar = Radar::Instance();
  Sonar* sonar = Sonar::Instance();
  ASSERT_NE(radar, nullptr);
  ASSERT_NE(sonar, nullptr);
  ASSERT_EQ(scene.Roots().size(), 1u);
  const engine::GameObject* root = scene.Roots()[0].get();
  EXPECT_EQ(root->Name(), "AutoSingletons");
  EXPECT_EQ(radar->GetTransform()->Parent(), root->GetTransform());
  EXPECT_EQ(sonar->GetTransform()->Parent(), root->GetTransform());
  EXPECT_EQ(radar->GetGameObject()->Name(), "Radar");
  EXPECT_EQ(log.Count("Create singleton : Radar"), 1);
  EXPECT_EQ(log.Count("Create singleton : Sonar"), 1);
  EXPECT_EQ(Radar::Instance(), radar);
  EXPECT_EQ(log.Count("Create singleton"), 2) << "created once";

  // Surviving a scene change is the root's mark.
  scene.UnloadScene();
  EXPECT_EQ(Radar::Instance(), radar);
}

// Having had an instance and lost it differs from never having had one: here Instance answers null
// and builds no root.
TEST_F(SingletonTest, AfterTheLastInstanceIsDestroyedNoneIsCreatedAgain) {
  Radar* radar = scene.CreateGameObject("Radar")->AddComponent<Radar>();
  scene.Destroy(radar->GetGameObject());
  scene.FlushDestroyed();
  EXPECT_EQ(Radar::Instance(), nullptr);
  EXPECT_EQ(scene.Roots().size(), 0u);
  EXPECT_EQ(log.Count("Create singleton"), 0);
}

TEST_F(SingletonTest, ASecondComponentIsReportedAndTheFirstStays) {
  Radar* first = scene.CreateGameObject("a")->AddComponent<Radar>();
  Radar* second = scene.CreateGameObject("b")->AddComponent<Radar>();
  // The report comes as the second component is added, without a frame being run.
  EXPECT_EQ(log.Count("More than one awake of SingletonComponent Radar"), 1);
  EXPECT_EQ(Radar::Instance(), first);
  scene.Destroy(second->GetGameObject());
  scene.FlushDestroyed();
  EXPECT_EQ(Radar::Instance(), first) << "the count fell to one; the first is still registered";
  // One instance is still counted, so the first call brings the count to zero and only the second
  // is reported.
  Radar::Registry::InternalDestroy();
  Radar::Registry::InternalDestroy();
  EXPECT_EQ(log.Count("More than one destroy of SingletonComponent Radar"), 1);
}

TEST_F(SingletonTest, ConfigurationAssetsLoadByTypeNameOrFallBackToDefaults) {
  {
    engine::test::TempDir dir;
    engine::AssetDatabase db(dir.Path());
    db.SetAsCurrent();
    engine::TypeOf<Tuning>();
    EXPECT_FALSE(Tuning::DoesInstanceExist());
    EXPECT_TRUE(log.Entries().empty()) << "asking whether it exists logs nothing";
    Tuning* fallback = Tuning::Instance();
    EXPECT_FLOAT_EQ(fallback->speed, 1.5f);
    // The defaults object is kept: a second call gives the same pointer and logs nothing more.
    EXPECT_EQ(Tuning::Instance(), fallback);
    EXPECT_EQ(log.Count("No instance of Tuning found, using default values"), 1);
  }
  // Without this the kept defaults would still be returned, and the speed would read 1.5 instead
  // of the 4 in the asset.
  ClassState::ResetAll();
  engine::test::TempDir dir;
  dir.Write("Resources/Tuning.asset", R"({"type": "Tuning", "speed": 4})");
  engine::AssetDatabase db(dir.Path());
  db.SetAsCurrent();
  EXPECT_TRUE(Tuning::DoesInstanceExist());
  EXPECT_FLOAT_EQ(Tuning::Instance()->speed, 4.0f);
  EXPECT_EQ(Tuning::FileName(), "Tuning");
}

TEST_F(SingletonTest, PlainSingletonsAreMadeOnceOnFirstUse) {
  Counter* c = Counter::Instance();
  c->value = 7;
  EXPECT_EQ(Counter::Instance(), c);
  EXPECT_EQ(Counter::Instance()->value, 7);
}

}  // namespace
}  // namespace game
