// Contact and overlap reports: who gets them, how often, in what order, and how they end.
#include <glm/geometric.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/physics/physics_types.h"
#include "physics_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine::test {
namespace {

// Moves a kinematic body along x by MovePosition, at a set speed.
class Sweeper : public Component {
 public:
  Rigidbody* body = nullptr;
  float speed = 5;
  void FixedUpdate() override {
    body->MovePosition(body->Position() + glm::vec3(speed, 0, 0) * GetScene()->GetTime().FixedDeltaTime());
  }
};

using ReportsTest = PhysicsTest;

// A kinematic carrier with a trigger on a child object, as characters carry theirs.
Rigidbody* Carrier(Scene& scene, const glm::vec3& at, GameObject** triggerObject, float triggerHeight = 0.3f) {
  GameObject* go = scene.CreateGameObject("Carrier");
  go->GetTransform()->SetPosition(at);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  GameObject* t = scene.CreateGameObject("Trigger", go->GetTransform());
  t->GetTransform()->SetLocalPosition({0, triggerHeight, 0});
  auto* sphere = t->AddComponent<SphereCollider>();
  sphere->SetRadius(0.5f);
  sphere->SetIsTrigger(true);
  *triggerObject = t;
  return rb;
}

TEST_F(ReportsTest, ATriggerSweepingThroughRestingBarsReportsEachOnceAndPushesNone) {
  Floor();
  std::vector<Rigidbody*> bars;
  for (int i = 0; i < 5; ++i) bars.push_back(Bar("Bar" + std::to_string(i), {1.5f * i, 0.1f, 0}));
  Steps(150);  // settled and asleep
  ASSERT_TRUE(bars[2]->IsSleeping());
  std::vector<glm::vec3> rest;
  for (Rigidbody* b : bars) rest.push_back(b->GetTransform()->Position());

  GameObject* trigger = nullptr;
  Rigidbody* carrier = Carrier(scene, {-2, 0, 0}, &trigger);
  auto* sweeper = carrier->GetGameObject()->AddComponent<Sweeper>();
  sweeper->body = carrier;
  Record(carrier->GetGameObject());
  Record(trigger);
  Steps(100);  // 10 m at 5 m/s: from x = -2 past the last bar at x = 6

  ASSERT_GT(carrier->GetTransform()->Position().x, 7.5f);
  for (int i = 0; i < 5; ++i) {
    const std::string bar = "Bar" + std::to_string(i);
    // Each report reaches the trigger's object and the body's object, once.
    for (const char* receiver : {"Trigger", "Carrier"}) {
      EXPECT_EQ(Count("trigger enter", receiver, bar), 1) << receiver << " " << bar;
      EXPECT_EQ(Count("trigger exit", receiver, bar), 1) << receiver << " " << bar;
    }
    EXPECT_LT(glm::length(bars[i]->GetTransform()->Position() - rest[i]), 1e-5f) << bar;
    EXPECT_TRUE(bars[i]->IsSleeping()) << bar;  // nor wakes them
  }
  // Bars are met in order along the sweep, each entered before it is left.
  std::vector<std::string> order;
  for (const Report& r : log)
    if (r.receiver == "Trigger" && r.other != "Floor") order.push_back(r.what.substr(8) + " " + r.other);
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(order[0], "enter Bar0");
  EXPECT_EQ(order[1], "exit Bar0");
  EXPECT_EQ(order[9], "exit Bar4");
  // The sweep touched the floor too: the layer matrix is what keeps triggers off it.
  EXPECT_GT(Count("trigger enter", "Trigger", "Floor"), 0);
}

// However the body moves and wherever its trigger sits, the trigger goes with it: each mover runs
// through a static trigger gate in its own lane and must enter and leave it once, on time.
TEST_F(ReportsTest, TriggersFollowTheirBodies) {
  enum class Drive { Velocity, MovePosition, KinematicMove };
  struct Case {
    Drive drive;
    bool onChild;
  };
  const Case cases[] = {{Drive::Velocity, false}, {Drive::MovePosition, false}, {Drive::KinematicMove, false},
                        {Drive::Velocity, true},  {Drive::MovePosition, true},  {Drive::KinematicMove, true}};
  constexpr float kSpeed = 5;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const float lane = 4.0f * static_cast<float>(i);
    Box("Gate" + std::to_string(i), {0, 1, lane}, {1, 2, 1})->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* mover = scene.CreateGameObject("Mover" + std::to_string(i));
    mover->GetTransform()->SetPosition({-3, 0, lane});
    GameObject* holder = cases[i].onChild ? scene.CreateGameObject("Sensor", mover->GetTransform()) : mover;
    auto* capsule = holder->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.2f);
    capsule->SetCenter({0, 0.6f, 0});
    capsule->SetIsTrigger(true);
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    if (cases[i].drive == Drive::Velocity) {
      rb->SetVelocity({kSpeed, 0, 0});
    } else {
      rb->SetIsKinematic(cases[i].drive == Drive::KinematicMove);
      auto* sweeper = mover->AddComponent<Sweeper>();
      sweeper->body = rb;
      sweeper->speed = kSpeed;
    }
    Record(mover);
  }
  Steps(70);  // 7 m: from x = -3 well past the gate's far face at x = 0.5

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string mover = "Mover" + std::to_string(i), gate = "Gate" + std::to_string(i);
    SCOPED_TRACE(mover + (cases[i].onChild ? ", trigger on a child" : ", trigger on the body's object"));
    EXPECT_GT(scene.Find(mover)->GetTransform()->Position().x, 3.0f);
    EXPECT_EQ(Count("trigger enter", mover, gate), 1);
    EXPECT_EQ(Count("trigger exit", mover, gate), 1);
    // The capsule's side reaches the gate's near face 2.2 m on (step 22) and leaves the far face
    // 3.8 m on (step 38).
    for (const Report& r : log) {
      if (r.receiver != mover || r.other != gate) continue;
      const std::int64_t expected = r.what == "trigger enter" ? 22 : 38;
      EXPECT_NEAR(static_cast<double>(r.step), static_cast<double>(expected), 2.0) << r.what;
    }
  }
}

TEST_F(ReportsTest, IgnoredLayersNeverReport) {
  GameObject* floor = Floor();
  floor->SetLayer(1);
  world->IgnoreLayerCollision(1, 8);
  EXPECT_TRUE(world->GetIgnoreLayerCollision(8, 1));
  Bar("Bar", {1, 0.1f, 0});
  GameObject* trigger = nullptr;
  Rigidbody* carrier = Carrier(scene, {-1, 0, 0}, &trigger);
  trigger->SetLayer(8);
  carrier->GetGameObject()->AddComponent<Sweeper>()->body = carrier;
  Record(trigger);
  Steps(30);
  EXPECT_EQ(Count("trigger enter", "Trigger", "Floor"), 0);
  EXPECT_EQ(Count("trigger enter", "Trigger", "Bar"), 1);
  // Bars still rest on the floor: only the trigger's layer is kept off it.
  EXPECT_EQ(Count("trigger exit", "Trigger", "Bar"), 1);
}

TEST_F(ReportsTest, AStepsReportsAllArriveBeforeRoutinesWaitingForThatStep) {
  // Watches from a routine resumed after each step's reports.
  class Watcher : public Component {
   public:
    std::vector<Report>* log = nullptr;
    void Start() override { StartRoutine(Watch()); }
    Routine Watch() {
      for (;;) {
        co_await NextFixedStep{};
        log->push_back({"routine", GetGameObject()->Name(), "", GetScene()->GetTime().FixedStepCount()});
      }
    }
  };
  Floor();
  for (int i = 0; i < 3; ++i) Record(Bar("Bar" + std::to_string(i), {2.0f * i, 0.3f, 0})->GetGameObject());
  scene.CreateGameObject("Watcher")->AddComponent<Watcher>()->log = &log;
  Steps(30);

  // All three land in the same step; that step's routine entry follows all three reports.
  std::int64_t landed = -1;
  int enters = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].what == "collision enter") {
      if (landed < 0) landed = log[i].step;
      EXPECT_EQ(log[i].step, landed);
      ++enters;
    }
    if (log[i].what == "routine" && log[i].step == landed) {
      EXPECT_EQ(enters, 3);
    }
  }
  ASSERT_GT(landed, 0);
  EXPECT_EQ(enters, 3);
  // Reports of a step come in the order of their pairs, whatever the order the solver found them.
  std::vector<std::string> who;
  for (const Report& r : log)
    if (r.what == "collision enter") who.push_back(r.receiver);
  EXPECT_EQ(who, (std::vector<std::string>{"Bar0", "Bar1", "Bar2"}));
}

// A step looks only at the pairs of what is awake; the contacts of sleeping bodies hold meanwhile,
// and whatever changes one of them still reports it: a static trigger put over a sleeping pile and
// taken away again, a layer change, and the top bar lifted off the one below by the game.
TEST_F(ReportsTest, SleepingContactsHoldUntilSomethingChangesThem) {
  Floor();
  Rigidbody* low = Bar("Low", {0, 0.1f, 0});
  Rigidbody* high = Bar("High", {0, 0.31f, 0});
  Character("Walker", {-5, 0, 0})->SetVelocity({0, 0, 2});  // awake throughout, elsewhere
  Steps(150);
  ASSERT_TRUE(low->IsSleeping());
  ASSERT_TRUE(high->IsSleeping());
  Record(low->GetGameObject());
  Record(high->GetGameObject());
  const int resting = world->TouchingPairCount();
  Steps(20);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world->TouchingPairCount(), resting);

  GameObject* gate = Box("Gate", {10, 0.5f, 0}, {1, 1, 1});
  gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Steps(2);
  gate->GetTransform()->SetPosition({0, 0.3f, 0});
  Steps(1);
  EXPECT_EQ(Count("trigger enter", "Low", "Gate"), 1);
  EXPECT_EQ(Count("trigger enter", "High", "Gate"), 1);
  gate->GetTransform()->SetPosition({10, 0.5f, 0});
  Steps(1);
  EXPECT_EQ(Count("trigger exit", "Low", "Gate"), 1);
  EXPECT_EQ(Count("trigger exit", "High", "Gate"), 1);
  EXPECT_TRUE(low->IsSleeping());  // a trigger pushes nothing, so it wakes nothing

  // A layer that stops meeting the gate's ends the overlap, though neither side moves.
  gate->GetTransform()->SetPosition({0, 0.3f, 0});
  Steps(1);
  ASSERT_EQ(Count("trigger enter", "High", "Gate"), 2);
  world->IgnoreLayerCollision(0, 5);
  gate->SetLayer(5);
  Steps(1);
  EXPECT_EQ(Count("trigger exit", "High", "Gate"), 2);
  EXPECT_EQ(Count("collision exit", "Low", "High"), 0);

  high->GetTransform()->SetPosition({5, 0.1f, 5});
  Steps(1);
  EXPECT_EQ(Count("collision exit", "Low", "High"), 1);
  EXPECT_EQ(Count("collision exit", "High", "Low"), 1);
  Steps(20);
  EXPECT_EQ(Count("collision enter", "High", "Low"), 0);
  // Low never moved: the layer change dropped Bullet's record of its contact with the floor, and
  // Low woke with High's going, yet the contact holds.
  EXPECT_EQ(Count("collision exit", "Low", "Floor"), 0);
}

// Waking a resting pile or putting a moving bar to sleep changes no contact; a collider that goes
// from under a sleeping pile ends its contacts at once and lets what rested on it fall.
TEST_F(ReportsTest, SleepingAndWakingKeepContactsAndAGoneColliderEndsThem) {
  Record(Floor());
  Rigidbody* low = Bar("Low", {0, 0.1f, 0});
  Rigidbody* high = Bar("High", {0, 0.31f, 0});
  Rigidbody* side = Bar("Side", {2, 0.1f, 0});
  for (Rigidbody* b : {low, high, side}) Record(b->GetGameObject());
  Steps(150);
  ASSERT_TRUE(low->IsSleeping() && high->IsSleeping() && side->IsSleeping());
  ASSERT_EQ(Count("collision enter", "High", "Low"), 1);
  ASSERT_EQ(Count("collision enter", "Side", "Floor"), 1);
  const std::size_t settled = log.size();

  high->WakeUp();
  Steps(3);
  side->SetVelocity({1, 0, 0});  // slides, then is stopped dead by the game while on the floor
  Steps(3);
  side->Sleep();
  Steps(3);
  side->WakeUp();
  Steps(3);
  EXPECT_EQ(log.size(), settled);
  Steps(150);
  ASSERT_TRUE(low->IsSleeping() && high->IsSleeping());

  low->GetGameObject()->SetActive(false);  // its own object hears nothing more
  EXPECT_EQ(Count("collision exit", "Floor", "Low"), 1);
  EXPECT_EQ(Count("collision exit", "High", "Low"), 1);
  Steps(1);
  EXPECT_FALSE(high->IsSleeping());  // nothing under it now
  Steps(30);
  EXPECT_EQ(Count("collision enter", "High", "Floor"), 1);

  scene.Destroy(side->GetGameObject());
  Steps(1);
  EXPECT_EQ(Count("collision exit", "Side", "Floor"), 1);
  EXPECT_EQ(Count("collision exit", "Floor", "Side"), 1);
  Steps(150);
  EXPECT_EQ(Count("collision exit", "High", "Floor"), 0);
  EXPECT_EQ(Count("collision enter", "Low", "Floor"), 1);
  EXPECT_EQ(world->TouchingPairCount(), 1);  // High on the floor
}

TEST_F(ReportsTest, DisablingOrDestroyingEndsContactsAtOnce) {
  Floor();
  GameObject* wall = Box("Wall", {1.0f, 1, 0}, {0.5f, 2, 4});
  Rigidbody* body = Character("Leaner", {0, 0, 0});
  body->SetVelocity({3, 0, 0});
  Record(body->GetGameObject());
  Steps(20);
  ASSERT_EQ(Count("collision enter", "Leaner", "Wall"), 1);

  wall->SetActive(false);
  EXPECT_EQ(Count("collision exit", "Leaner", "Wall"), 1);  // during SetActive, not a step later
  Steps(5);
  EXPECT_EQ(Count("collision exit", "Leaner", "Wall"), 1);

  body->GetTransform()->SetPosition({0.3f, 0, 0});  // a little into the wall's place
  wall->SetActive(true);
  Steps(5);
  EXPECT_EQ(Count("collision enter", "Leaner", "Wall"), 2);

  // Destroying the wall ends the contact at the deferred destruction, with the wall still whole.
  scene.Destroy(wall);
  EXPECT_EQ(Count("collision exit", "Leaner", "Wall"), 1);
  Steps(1);
  EXPECT_EQ(Count("collision exit", "Leaner", "Wall"), 2);
  Steps(10);
  EXPECT_EQ(Count("collision enter", "Leaner", "Wall"), 2);
  EXPECT_EQ(world->ColliderCount(), 2);  // floor and the leaner
}

TEST_F(ReportsTest, SwitchingATriggerOffDuringItsReportsEndsThemCleanly) {
  Floor();
  for (int i = 0; i < 3; ++i) Bar("Bar" + std::to_string(i), {0.3f * (i - 1), 0.1f, 0.35f * (i - 1)});
  Steps(10);
  GameObject* trigger = nullptr;
  Rigidbody* carrier = Carrier(scene, {0, 0, 0}, &trigger, 0.6f);  // above the floor, in the bars
  Recorder* rec = Record(carrier->GetGameObject());
  // Like a pushed character: the first touch switches the trigger off.
  rec->onReport = [&](const std::string& what, Collider&) {
    if (what == "trigger enter") trigger->SetActive(false);
  };
  Steps(1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].what, "trigger enter");
  EXPECT_EQ(log[0].other, "Bar0");  // pairs report in slot order: the first bar made
  EXPECT_EQ(log[1].what, "trigger exit");
  EXPECT_EQ(log[0].other, log[1].other);
  Steps(5);
  EXPECT_EQ(log.size(), 2u);

  rec->onReport = nullptr;
  trigger->SetActive(true);
  Steps(1);
  EXPECT_EQ(Count("trigger enter", "Carrier", "Bar0"), 2);
  int enters = 0;
  for (const Report& r : log) enters += r.what == "trigger enter";
  EXPECT_EQ(enters, 4);
}

TEST_F(ReportsTest, TurningAColliderIntoATriggerEndsItsContactsAndStartsOverlaps) {
  GameObject* floor = Floor();
  Rigidbody* bar = Bar("Bar", {0, 0.1f, 0});
  Record(bar->GetGameObject());
  Steps(5);
  ASSERT_EQ(Count("collision enter", "Bar", "Floor"), 1);
  auto* box = floor->GetComponent<BoxCollider>();
  box->SetIsTrigger(true);
  EXPECT_EQ(Count("collision exit", "Bar", "Floor"), 1);  // at once
  Steps(1);
  EXPECT_EQ(Count("trigger enter", "Bar", "Floor"), 1);
  Steps(30);  // falls through what is now a trigger
  EXPECT_LT(bar->GetTransform()->Position().y, -1.0f);
  EXPECT_EQ(Count("trigger exit", "Bar", "Floor"), 1);
  EXPECT_EQ(Count("collision enter", "Bar", "Floor"), 1);
}

TEST_F(ReportsTest, TemplatesBuildBodiesAndColliders) {
  RegisterPhysicsTypes();
  TempDir dir;
  dir.Write("Resources/Crate.prefab", R"({
    "name": "Crate",
    "layer": 4,
    "components": [
      {"type": "Rigidbody", "mass": 3, "drag": 0.5, "isKinematic": false, "freezeRotationY": true,
       "maxAngularVelocity": 0},
      {"type": "BoxCollider", "size": [1, 0.5, 1], "center": [0, 0.25, 0], "friction": 0.2}
    ],
    "children": [
      {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
      {"name": "Handle", "transform": {"position": [0, 0.25, 0]}, "components": [{"type": "CapsuleCollider", "radius": 0.1, "height": 1, "direction": 0}]}
    ]
  })");
  AssetDatabase db(dir.Path());
  auto tmpl = db.Load<Template>("Crate");
  ASSERT_NE(tmpl, nullptr);
  Floor();
  GameObject* crate = scene.Instantiate(*tmpl->Root(), {0, 2, 0}, glm::quat(1, 0, 0, 0));
  auto* rb = crate->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->Mass(), 3);
  EXPECT_EQ(rb->Constraints(), static_cast<std::uint32_t>(kFreezeRotationY));
  EXPECT_TRUE(crate->GetTransform()->Find("Sensor")->GetComponent<SphereCollider>()->IsTrigger());
  EXPECT_EQ(crate->GetTransform()->Find("Handle")->GetComponent<CapsuleCollider>()->Direction(), 0);
  Steps(100);
  EXPECT_NEAR(crate->GetTransform()->Position().y, 0.0f, 0.02f);  // the box's bottom on the floor
  EXPECT_EQ(world->BodyCount(), 1);
  EXPECT_EQ(world->ColliderCount(), 4);

  dir.Write("Resources/Bad.prefab", R"({"name": "Bad", "components": [{"type": "Rigidbody", "mas": 3}]})");
  db.Rescan();
  ScopedLogCapture capture;
  EXPECT_EQ(db.Load<Template>("Bad"), nullptr);
  EXPECT_EQ(capture.Count("mas"), 1);
}

}  // namespace
}  // namespace engine::test
