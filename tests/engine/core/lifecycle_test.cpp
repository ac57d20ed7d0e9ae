/*
 * Pins down the order and timing of component callbacks through creation, activation, reparenting,
 * frames and destruction. Recorders append each call to the fixture's journal, and a test clears
 * it after its setup so that the next comparison holds only the calls of the step in question.
 * Destruction is requested first and carried out later, either by the end of a frame or by an
 * explicit flush. Whether FixedUpdate shows up depends on the frame times added up so far, so
 * changing a frame length changes the expected strings.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "test_components.h"

namespace engine::test {
namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  // With no tag the recorder reports under its object's name; a tag is needed to tell apart two
  // recorders on one object.
  Recorder* Add(GameObject* go, const std::string& tag = {}) { return go->AddComponent<Recorder>(&journal, tag); }
  void Frame() { loop.RunFrame(1.0f / 60.0f); }

  Journal journal;  // outlives the scene, whose teardown still reports
  Scene scene;
  // Declared after the scene it is bound to, so it is built later and destroyed earlier.
  FrameLoop loop{scene};
};

TEST_F(LifecycleTest, CallsRunInOrderAndDestroyIsDeferred) {
  GameObject* go = scene.CreateGameObject("A");
  Recorder* r = Add(go);
  EXPECT_EQ(journal.Joined(), "A.Awake A.OnEnable");
  journal.Clear();

  loop.RunFrame(0.02f);  // exactly one physics step
  EXPECT_EQ(journal.Joined(), "A.Start A.FixedUpdate A.Update A.LateUpdate");
  journal.Clear();

  Ref<Recorder> ref(r);
  scene.Destroy(go);
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  EXPECT_FALSE(IsAlive(ref)) << "but the object reads as going";
  EXPECT_EQ(journal.Joined(), "");
  // This frame brings the clock to about 0.037 s, short of the second step at 0.04, so no
  // FixedUpdate is expected.
  Frame();
  EXPECT_EQ(journal.Joined(), "A.Update A.LateUpdate A.OnDisable A.OnDestroy");
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentIsNotUpdatedAndStartWaitsForEnable) {
  GameObject* go = scene.CreateGameObject("A");
  Recorder* r = Add(go);
  r->SetEnabled(false);
  journal.Clear();
  Frame();
  EXPECT_EQ(journal.Joined(), "");
  r->SetEnabled(true);
  Frame();
  // Two frames of 1/60 s make about 0.033 s, so the first physics step falls in this second frame,
  // and Start still comes ahead of it.
  EXPECT_EQ(journal.Joined(), "A.OnEnable A.Start A.FixedUpdate A.Update A.LateUpdate");
}

TEST_F(LifecycleTest, HierarchyActivationReachesChildrenAndAwakeWaitsForFirstActivation) {
  GameObject* parent = scene.CreateGameObject("P");
  GameObject* child = scene.CreateGameObject("C", parent->GetTransform());
  parent->SetActive(false);
  Add(child);
  EXPECT_EQ(journal.Joined(), "") << "no Awake while inactive in the hierarchy";
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  Frame();
  EXPECT_EQ(journal.Joined(), "");

  parent->SetActive(true);
  EXPECT_EQ(journal.Joined(), "C.Awake C.OnEnable");
  journal.Clear();
  parent->SetActive(false);
  EXPECT_EQ(journal.Joined(), "C.OnDisable");
  journal.Clear();
  // The child is already inactive through its parent, so this only changes its own flag and fires
  // no callback.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(journal.Joined(), "") << "the child stays inactive by its own flag";
}

TEST_F(LifecycleTest, DestroyingAParentDestroysTheSubtreeParentFirst) {
  GameObject* parent = scene.CreateGameObject("P");
  GameObject* child = scene.CreateGameObject("C", parent->GetTransform());
  Add(parent);
  Add(child);
  Frame();
  journal.Clear();
  Ref<GameObject> childRef(child);
  scene.Destroy(parent);
  scene.FlushDestroyed();
  // The subtree is passed over twice: everything is disabled before anything gets OnDestroy, with
  // the parent ahead of the child each time.
  EXPECT_EQ(journal.Joined(), "P.OnDisable C.OnDisable P.OnDestroy C.OnDestroy");
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(LifecycleTest, NeverAwokenComponentsGetNoOnDestroy) {
  GameObject* go = scene.CreateGameObject("A");
  go->SetActive(false);
  // Added to an inactive object, the recorder never gets Awake, and OnDestroy is only given to
  // components that had it.
  Add(go);
  scene.Destroy(go);
  scene.FlushDestroyed();
  EXPECT_EQ(journal.Joined(), "");
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  GameObject* go = scene.CreateGameObject("A");
  Recorder* a = Add(go, "a");
  Add(go, "b");
  journal.Clear();
  scene.Destroy(a);
  Frame();
  EXPECT_EQ(journal.Joined(), "a.Start b.Start a.Update b.Update a.LateUpdate b.LateUpdate a.OnDisable a.OnDestroy")
      << "a component pending destruction still runs this frame";
  EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
  journal.Clear();
  // The clock goes from about 0.0167 to 0.0177 s, still below the first step at 0.02, so
  // FixedUpdate stays out of the result.
  loop.RunFrame(0.001f);
  EXPECT_EQ(journal.Joined(), "b.Update b.LateUpdate");
}

TEST_F(LifecycleTest, TransformCannotBeDestroyed) {
  GameObject* go = scene.CreateGameObject("A");
  scene.Destroy(go->GetTransform());
  scene.FlushDestroyed();
  // The request is ignored and the object keeps its transform.
  EXPECT_NE(go->GetTransform(), nullptr);
}

class Spawner : public Component {
 public:
  Journal* journal = nullptr;
  bool spawned = false;
  void Update() override {
    if (spawned) return;
    spawned = true;
    GetScene()->CreateGameObject("New")->AddComponent<Recorder>(journal, "");
    // Destroying the own object inside its Update depends on the deferral: the component still
    // exists when this method returns.
    GetScene()->Destroy(GetGameObject());
  }
};

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  auto* s = scene.CreateGameObject("S")->AddComponent<Spawner>();
  s->journal = &journal;
  Frame();
  EXPECT_EQ(journal.Joined(), "New.Awake New.OnEnable") << "no per-frame calls before Start";
  journal.Clear();
  Frame();
  EXPECT_EQ(journal.Joined(), "New.Start New.FixedUpdate New.Update New.LateUpdate");
}

TEST_F(LifecycleTest, OnlyComponentsOverridingACallAreVisited) {
  for (int i = 0; i < 10; ++i) scene.CreateGameObject("q")->AddComponent<Quiet>();
  EXPECT_EQ(CallbackMaskOf<Quiet>(), 0u);
  // Recorder also overrides Awake, Start and the enable, disable and destroy calls, but the mask
  // holds just the three per-frame ones.
  EXPECT_EQ(CallbackMaskOf<Recorder>(), kCallUpdate | kCallFixedUpdate | kCallLateUpdate);
}

class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AThrowingComponentIsLoggedAndTheFrameGoesOn) {
  ScopedLogCapture log;
  // Created ahead of A, so that an exception escaping from the update pass would cut off the calls
  // expected from A.
  scene.CreateGameObject("T")->AddComponent<Thrower>();
  GameObject* go = scene.CreateGameObject("A");
  Add(go);
  journal.Clear();
  Frame();
  EXPECT_EQ(log.Count("boom"), 1);
  EXPECT_EQ(journal.Joined(), "A.Start A.Update A.LateUpdate");
}

TEST_F(LifecycleTest, FindSeesActiveObjectsOnlyAndPersistentRootsSurviveUnload) {
  GameObject* keep = scene.CreateGameObject("Keep");
  GameObject* hidden = scene.CreateGameObject("Hidden", keep->GetTransform());
  scene.CreateGameObject("Gone");
  hidden->SetActive(false);
  EXPECT_EQ(scene.Find("Hidden"), nullptr);
  EXPECT_EQ(scene.Find("Keep"), keep);
  // The static form takes no scene and still has to reach the one made by this fixture.
  EXPECT_EQ(GameObject::Find("Gone"), scene.Find("Gone"));
  scene.DontDestroyOnLoad(hidden);  // marks its root
  scene.UnloadScene();
  ASSERT_EQ(scene.Roots().size(), 1u);
  EXPECT_EQ(scene.Roots()[0].get(), keep);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
  GameObject* off = scene.CreateGameObject("Off");
  off->SetActive(false);
  GameObject* go = scene.CreateGameObject("A");
  Add(go);
  journal.Clear();
  go->GetTransform()->SetParent(off->GetTransform());
  EXPECT_EQ(journal.Joined(), "A.OnDisable");
  EXPECT_FALSE(go->ActiveInHierarchy());
  journal.Clear();
  // The object's own flag was never cleared, so leaving the inactive parent is enough to enable it
  // again, and without a second Awake.
  go->GetTransform()->SetParent(nullptr);
  EXPECT_EQ(journal.Joined(), "A.OnEnable");
}

TEST_F(LifecycleTest, ParentingUnderOwnDescendantIsRefused) {
  ScopedLogCapture log;
  GameObject* a = scene.CreateGameObject("A");
  GameObject* b = scene.CreateGameObject("B", a->GetTransform());
  // Accepting this would make A and B each other's parent, and a walk up the hierarchy would never
  // end. The request is logged as an error and both links stay as they were.
  a->GetTransform()->SetParent(b->GetTransform());
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine::test
