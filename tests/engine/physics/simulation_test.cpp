// Bodies under gravity, contacts, moves, freezing and friction, on the real loop.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/bullet_allocator.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/json_fields.h"
#include "engine/serialize/type_builder.h"
#include "physics_fixture.h"

namespace engine::test {
namespace {

// Moves its body by MovePosition at a set velocity every physics step, the way characters run.
class Runner : public Component {
 public:
  Rigidbody* body = nullptr;
  glm::vec3 velocity{0.0f};
  void FixedUpdate() override {
    body->SetVelocity(glm::vec3(0.0f));
    body->MovePosition(body->Position() + velocity * GetScene()->GetTime().FixedDeltaTime());
  }
};

using SimulationTest = PhysicsTest;

TEST_F(SimulationTest, DroppedBarsComeToRestAndStack) {
  Floor();
  std::vector<Rigidbody*> stack;
  for (int i = 0; i < 4; ++i) stack.push_back(Bar("Stacked" + std::to_string(i), {0, 0.5f + 0.35f * i, 0}));
  Rigidbody* alone = Bar("Alone", {3, 2.0f, 1});
  Recorder* rec = Record(alone->GetGameObject());
  Steps(150);

  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = stack[i]->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.1f + 0.2f * i, 0.02f) << "bar " << i;
    // Stacked: each bar lies over the one below (bars are 0.6 by 0.3).
    EXPECT_NEAR(p.x, 0.0f, 0.1f) << "bar " << i;
    EXPECT_NEAR(p.z, 0.0f, 0.05f) << "bar " << i;
    EXPECT_LT(glm::length(stack[i]->Velocity()), 0.05f) << "bar " << i;
    // Still lying flat: the body's up axis points up.
    EXPECT_GT(glm::dot(stack[i]->GetTransform()->Up(), glm::vec3(0, 1, 0)), 0.999f) << "bar " << i;
  }
  EXPECT_NEAR(alone->GetTransform()->Position().y, 0.1f, 0.02f);
  // The bar that fell alone landed once and stayed.
  EXPECT_EQ(Count("collision enter", "Alone", "Floor"), 1);
  EXPECT_EQ(Count("collision exit", "Alone", "Floor"), 0);
  EXPECT_GT(rec->lastEnter.ContactCount(), 0u);
  EXPECT_GT(rec->lastEnter.GetContact(0).normal.y, 0.99f);  // from the floor up into the bar
  // At rest long enough, the bodies sleep.
  Steps(100);
  EXPECT_TRUE(alone->IsSleeping());
  EXPECT_TRUE(stack[3]->IsSleeping());
}

TEST_F(SimulationTest, MovePositionAtRunningSpeedStopsAtAWallWithOneEnterThenOneExit) {
  Floor();
  GameObject* wall = Box("Wall", {3.25f, 1, 0}, {0.5f, 2, 6});
  Rigidbody* body = Character("Runner", {0, 0, 0});
  auto* runner = body->GetGameObject()->AddComponent<Runner>();
  runner->body = body;
  runner->velocity = {6, 0, 0};
  Recorder* rec = Record(body->GetGameObject());
  Steps(50);  // 6 m/s for a second: 6 m, but the wall's face is 3 m away

  const glm::vec3 p = body->GetTransform()->Position();
  EXPECT_NEAR(p.x, 3.0f - 0.5f, 0.03f);  // the capsule's side rests on the wall's face
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  EXPECT_EQ(Count("collision enter", "Runner", "Wall"), 1);
  EXPECT_EQ(Count("collision exit", "Runner", "Wall"), 0);
  EXPECT_EQ(Count("collision enter", "Wall", "Runner"), 0);  // no receiver there, nothing else
  EXPECT_EQ(rec->lastEnter.gameObject, wall);
  EXPECT_EQ(rec->lastEnter.rigidbody, nullptr);
  ASSERT_GT(rec->lastEnter.ContactCount(), 0u);
  EXPECT_LT(rec->lastEnter.GetContact(0).normal.x, -0.99f);  // from the wall back toward the runner

  // Pressing on does not let it through, and what the wall absorbed does not come back as a
  // rebound once the moves stop.
  Steps(25);
  EXPECT_NEAR(body->GetTransform()->Position().x, 2.5f, 0.03f);
  EXPECT_EQ(Count("collision enter", "Runner", "Wall"), 1);
  runner->SetEnabled(false);
  Steps(10);
  EXPECT_NEAR(body->GetTransform()->Position().x, 2.5f, 0.03f);
  EXPECT_LT(glm::length(body->Velocity()), 0.05f);

  runner->SetEnabled(true);
  runner->velocity = {-6, 0, 0};
  Steps(10);
  EXPECT_LT(body->GetTransform()->Position().x, 2.0f);
  EXPECT_EQ(Count("collision exit", "Runner", "Wall"), 1);
  EXPECT_EQ(Count("collision enter", "Runner", "Wall"), 1);

  // In the open, the move lends velocity for one step only.
  runner->SetEnabled(false);
  const float x = body->GetTransform()->Position().x;
  Steps(5);
  EXPECT_NEAR(body->GetTransform()->Position().x, x, 1e-3f);
}

// Height and turn stay frozen while bodies shove each other and bars fall on them.
TEST_F(SimulationTest, FreezingHoldsUnderContacts) {
  struct Case {
    const char* name;
    std::uint32_t constraints;
    float maxAngularVelocity;
  };
  const Case cases[] = {
      {"constraints", kFreezePositionY | kFreezeRotation, 7.0f},
      {"max angular velocity 0", kFreezePositionY, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    FrameLoop l(s);
    PhysicsWorld::Attach(s, l);
    HeadlessDriver d(l, kStep);
    auto make = [&](const char* name, glm::vec3 p, glm::vec3 size, bool body) {
      GameObject* go = s.CreateGameObject(name);
      go->GetTransform()->SetPosition(p);
      go->AddComponent<BoxCollider>()->SetSize(size);
      return body ? go->AddComponent<Rigidbody>() : nullptr;
    };
    make("Floor", {0, -0.5f, 0}, {40, 1, 40}, false);
    Rigidbody* a = make("A", {0, 1, 0}, {1, 2, 1}, true);
    Rigidbody* b = make("B", {3, 1, 0.6f}, {1, 2, 1}, true);
    for (Rigidbody* rb : {a, b}) {
      rb->SetConstraints(c.constraints);
      rb->SetMaxAngularVelocity(c.maxAngularVelocity);
    }
    // A heavy block lands on A's edge and a bar on B's corner: both push down and twist.
    Rigidbody* heavy = make("Heavy", {0.4f, 3, 0}, {0.8f, 0.5f, 0.8f}, true);
    heavy->SetMass(20);
    make("Bar", {3.3f, 2.6f, 0.9f}, {0.6f, 0.2f, 0.3f}, true);
    a->SetVelocity({4, 0, 0});  // glancing blow on B, offset in z
    for (int i = 0; i < 60; ++i) {
      d.Run(1);
      for (Rigidbody* rb : {a, b}) {
        ASSERT_FLOAT_EQ(rb->GetTransform()->Position().y, 1.0f) << rb->Name() << " step " << i;
        const glm::quat q = rb->GetTransform()->Rotation();
        ASSERT_NEAR(std::abs(q.w), 1.0f, 1e-5f) << rb->Name() << " step " << i;
      }
    }
    // They did collide and move sideways.
    EXPECT_GT(b->GetTransform()->Position().x, 3.05f);
  }
}

TEST_F(SimulationTest, AVelocityChangeSlidesABodyAndFrictionStopsIt) {
  struct Case {
    const char* name;
    float friction;
    bool stops;
  };
  const Case cases[] = {{"friction 0.6", 0.6f, true}, {"no friction", 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    FrameLoop l(s);
    PhysicsWorld::Attach(s, l);
    HeadlessDriver d(l, kStep);
    GameObject* floor = s.CreateGameObject("Floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    auto* floorBox = floor->AddComponent<BoxCollider>();
    floorBox->SetSize({40, 1, 40});
    floorBox->SetFriction(c.friction);
    GameObject* go = s.CreateGameObject("Crate");
    go->GetTransform()->SetPosition({0, 0.5f, 0});
    go->AddComponent<BoxCollider>()->SetFriction(c.friction);
    auto* rb = go->AddComponent<Rigidbody>();
    d.Run(20);  // settle
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->Velocity().x, 5.0f, 1e-4f);
    d.Run(10);
    const float early = go->GetTransform()->Position().x;
    EXPECT_GT(early, 0.7f);
    EXPECT_GT(rb->Velocity().x, 2.0f);
    d.Run(120);
    const float x = go->GetTransform()->Position().x;
    if (c.stops) {
      // Combined friction 0.36: about 3.5 m/s² of braking, so 5 m/s stops after about 3.5 m.
      EXPECT_LT(std::abs(rb->Velocity().x), 0.01f);
      EXPECT_NEAR(x, 3.5f, 0.6f);
      d.Run(20);
      EXPECT_NEAR(go->GetTransform()->Position().x, x, 1e-3f);
    } else {
      EXPECT_NEAR(rb->Velocity().x, 5.0f, 0.05f);
      EXPECT_NEAR(x, 5.0f * (130 * kStep), 0.3f);
    }
    EXPECT_NEAR(go->GetTransform()->Position().y, 0.5f, 0.02f);
  }
}

TEST_F(SimulationTest, CollidersOnChildObjectsJoinTheBody) {
  Floor();
  GameObject* body = scene.CreateGameObject("Dumbbell");
  body->GetTransform()->SetPosition({0, 2, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetConstraints(kFreezeRotation);
  Record(body);
  for (float side : {-1.0f, 1.0f}) {
    GameObject* end = scene.CreateGameObject(side < 0 ? "Left" : "Right", body->GetTransform());
    end->GetTransform()->SetLocalPosition({side, 0, 0});
    end->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Record(end);
  }
  Steps(100);
  EXPECT_NEAR(body->GetTransform()->Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(body->GetTransform()->Position().x, 0.0f, 0.01f);
  // Each ball's contact reaches its own object and the body's object.
  EXPECT_EQ(Count("collision enter", "Left", "Floor"), 1);
  EXPECT_EQ(Count("collision enter", "Right", "Floor"), 1);
  EXPECT_EQ(Count("collision enter", "Dumbbell", "Floor"), 2);
  EXPECT_EQ(world->BodyCount(), 1);
}

// A push stops at a thin wall however hard it is, wherever the body's collider sits (centred on the
// body's object, off its centre, or on a child, turned as a mesh child may be) and however many
// solid colliders the body has (a bar of two boxes, a character with a backpack).
TEST_F(SimulationTest, PushedBodiesDoNotTunnelThroughAThinWall) {
  Floor();
  Box("Wall", {3, 1, 0}, {0.2f, 2, 40});  // near face at x = 2.9
  auto childCollider = [&](const std::string& name, const glm::vec3& at, const glm::vec3& local, float yaw) {
    GameObject* go = scene.CreateGameObject(name);
    go->GetTransform()->SetPosition(at);
    GameObject* child = scene.CreateGameObject("Shape", go->GetTransform());
    child->GetTransform()->SetLocalPosition(local);
    child->GetTransform()->SetLocalEulerAngles({0, yaw, 0});
    return std::pair{go, child};
  };
  const char* kinds[] = {
      "bar", "offset bar", "child bar", "character", "child character", "two-box bar", "character with backpack"};
  const float speeds[] = {20, 40, 80};
  std::vector<Rigidbody*> bodies;
  std::vector<std::string> names;
  for (const char* kind : kinds) {
    for (float speed : speeds) {
      const glm::vec3 at{0, 0, -18.0f + 1.8f * static_cast<float>(bodies.size())};
      const std::string name = std::string(kind) + " at " + std::to_string(static_cast<int>(speed)) + " m/s";
      const std::string k = kind;
      Rigidbody* rb = nullptr;
      if (k == "bar") {
        rb = Bar(name, at + glm::vec3(0, 0.1f, 0));
      } else if (k == "offset bar") {
        GameObject* go = Box(name, at, {0.6f, 0.2f, 0.3f});
        go->GetComponent<BoxCollider>()->SetCenter({0, 0.1f, 0});
        rb = go->AddComponent<Rigidbody>();
      } else if (k == "child bar") {
        auto [go, child] = childCollider(name, at, {0, 0.1f, 0}, 90);
        child->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.6f});  // lengthwise along x once turned
        rb = go->AddComponent<Rigidbody>();
      } else if (k == "character") {
        rb = Character(name, at);
      } else if (k == "child character") {
        auto [go, child] = childCollider(name, at, {0, 1, 0}, 0);
        auto* capsule = child->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.0f);
        rb = go->AddComponent<Rigidbody>();
        rb->SetConstraints(kFreezePositionY | kFreezeRotation);
        rb->SetMaxAngularVelocity(0);
      } else if (k == "two-box bar") {
        auto [go, front] = childCollider(name, at, {0.15f, 0.1f, 0}, 0);
        front->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.3f});
        GameObject* back = scene.CreateGameObject("Back", go->GetTransform());
        back->GetTransform()->SetLocalPosition({-0.15f, 0.1f, 0});
        back->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.3f});
        rb = go->AddComponent<Rigidbody>();
      } else {
        rb = Character(name, at);
        GameObject* pack = scene.CreateGameObject("Backpack", rb->GetTransform());
        pack->GetTransform()->SetLocalPosition({-0.65f, 1.2f, 0});
        pack->AddComponent<BoxCollider>()->SetSize({0.3f, 0.6f, 0.6f});
      }
      bodies.push_back(rb);
      names.push_back(name);
    }
  }
  Steps(5);  // settled on the floor
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetVelocity({speeds[i % std::size(speeds)], 0, 0});
  std::vector<int> through(bodies.size(), -1);  // the step each body passed the wall's near face
  for (int step = 0; step < 40; ++step) {
    Steps(1);
    for (std::size_t i = 0; i < bodies.size(); ++i)
      if (through[i] < 0 && bodies[i]->GetTransform()->Position().x >= 2.9f) through[i] = step;
  }
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_EQ(through[i], -1) << names[i] << " went through at step " << through[i];
}

TEST_F(SimulationTest, MovingAStaticColliderOrTeleportingABodyTakesEffectNextStep) {
  GameObject* floor = Floor();
  Rigidbody* bar = Bar("Bar", {0, 0.1f, 0});
  Steps(150);
  ASSERT_TRUE(bar->IsSleeping());
  // The floor drops away under the sleeping bar: it wakes and falls.
  floor->GetTransform()->SetPosition({0, -3.5f, 0});
  Steps(60);
  EXPECT_NEAR(bar->GetTransform()->Position().y, -2.9f, 0.03f);
  bar->GetTransform()->SetPosition({5, 1, 5});
  Steps(1);
  EXPECT_NEAR(bar->Position().x, 5.0f, 1e-4f);
  EXPECT_LT(bar->Position().y, 1.0f);

  // A body's only collider, on a child, raised on its body: the body settles a metre lower.
  GameObject* crate = scene.CreateGameObject("Crate");
  crate->GetTransform()->SetPosition({-5, -3, 0});
  GameObject* shape = scene.CreateGameObject("Shape", crate->GetTransform());
  shape->GetTransform()->SetLocalPosition({0, 0.5f, 0});
  shape->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  Steps(60);
  ASSERT_NEAR(crate->GetTransform()->Position().y, -3.0f, 0.02f);
  shape->GetTransform()->SetLocalPosition({0, 1.5f, 0});
  Steps(60);
  EXPECT_NEAR(crate->GetTransform()->Position().y, -4.0f, 0.02f);
  EXPECT_NEAR(shape->GetTransform()->Position().y, -2.5f, 0.02f);
}

// At 60 frames a second over 50 steps a second, one frame in six runs no step. Bodies moving at a
// constant speed, by velocity or by MovePosition, and what they carry are still drawn a little
// further on every frame, while gameplay reads the pose of the last step.
TEST_F(SimulationTest, MovingBodiesAreDrawnFurtherOnEveryFrame) {
  constexpr float kSpeed = 3;
  GameObject* ball = scene.CreateGameObject("Ball");
  ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
  Rigidbody* rolling = ball->AddComponent<Rigidbody>();
  rolling->SetUseGravity(false);
  rolling->SetVelocity({kSpeed, 0, 0});
  Rigidbody* running = Character("Runner", {0, 0, 4});
  auto* runner = running->GetGameObject()->AddComponent<Runner>();
  runner->body = running;
  runner->velocity = {kSpeed, 0, 0};
  GameObject* hat = scene.CreateGameObject("Hat", running->GetTransform());
  hat->GetTransform()->SetLocalPosition({0, 2.2f, 0});

  HeadlessDriver display(loop, 1.0f / 60);
  display.Run(3);
  const Rigidbody* bodies[] = {rolling, running};
  float last[] = {ball->GetTransform()->RenderPosition().x, running->GetTransform()->RenderPosition().x};
  int framesWithoutStep = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const std::int64_t steps = world->StepCount();
    display.Run(1);
    framesWithoutStep += world->StepCount() == steps;
    for (int b = 0; b < 2; ++b) {
      SCOPED_TRACE(testing::Message() << bodies[b]->GetGameObject()->Name() << ", frame " << frame);
      const Transform* t = bodies[b]->GetTransform();
      const float drawn = t->RenderPosition().x;
      EXPECT_NEAR(drawn - last[b], kSpeed / 60, 0.05f * kSpeed / 60);
      last[b] = drawn;
      // Gameplay sees the last step, which the drawing trails by less than a step.
      EXPECT_EQ(t->Position(), bodies[b]->Position());
      EXPECT_GE(t->Position().x - drawn, -1e-4f);
      EXPECT_LE(t->Position().x - drawn, kSpeed * kStep + 1e-4f);
    }
    EXPECT_LT(glm::distance(hat->GetTransform()->RenderPosition(),
                            running->GetTransform()->RenderPosition() + glm::vec3(0, 2.2f, 0)),
              1e-4f);
  }
  EXPECT_EQ(framesWithoutStep, 10);

  // A teleport is drawn where it lands, not slid to along the old path.
  ball->GetTransform()->SetPosition({-5, 0, 0});
  display.Run(1);
  EXPECT_GE(ball->GetTransform()->RenderPosition().x, -5.0f - 1e-4f);
  EXPECT_LE(ball->GetTransform()->RenderPosition().x, -5.0f + kSpeed * kStep + 1e-4f);
}

// A body that stops is drawn where it stopped once a step has seen it stop, whatever frame of the
// 60-over-50 cycle it stopped on: a kinematic body no longer moved, a dynamic body told to sleep.
TEST_F(SimulationTest, BodiesThatStopAreDrawnWhereTheyStopped) {
  constexpr float kSpeed = 3;
  constexpr int kMovingFrames = 20;
  struct Stopping {
    std::string name;
    Rigidbody* body;
    Runner* runner;  // a kinematic body's, which stops by being switched off
    int stopFrame;
  };
  std::vector<Stopping> bodies;
  for (int phase = 0; phase < 6; ++phase) {
    for (bool kinematic : {true, false}) {
      const int stopFrame = kMovingFrames + phase;
      const std::string name =
          std::string(kinematic ? "kinematic body no longer moved" : "dynamic body told to sleep") + " on frame " +
          std::to_string(stopFrame);
      GameObject* go = scene.CreateGameObject(name);
      go->GetTransform()->SetPosition({0, 0, 2.0f * static_cast<float>(bodies.size())});
      go->AddComponent<SphereCollider>()->SetRadius(0.3f);
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetIsKinematic(kinematic);
      Runner* runner = nullptr;
      if (kinematic) {
        runner = go->AddComponent<Runner>();
        runner->body = rb;
        runner->velocity = {kSpeed, 0, 0};
      } else {
        rb->SetVelocity({kSpeed, 0, 0});
      }
      bodies.push_back({name, rb, runner, stopFrame});
    }
  }
  HeadlessDriver display(loop, 1.0f / 60);
  constexpr int kAllStopped = kMovingFrames + 6 + 4;  // a step or more after the last stop
  for (int frame = 0; frame < kAllStopped; ++frame) {
    for (const Stopping& b : bodies) {
      if (frame != b.stopFrame) continue;
      if (b.runner) {
        b.runner->SetEnabled(false);
      } else {
        b.body->Sleep();
      }
    }
    display.Run(1);
  }
  for (const Stopping& b : bodies) ASSERT_GT(b.body->Position().x, 0.5f) << b.name << " never moved";
  std::vector<float> offPose(bodies.size(), 0.0f);  // the furthest each is drawn from where it stopped
  for (int frame = 0; frame < 12; ++frame) {
    display.Run(1);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const Transform* t = bodies[i].body->GetTransform();
      offPose[i] = std::max(offPose[i], glm::distance(t->RenderPosition(), t->Position()));
    }
  }
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_LT(offPose[i], 1e-4f) << bodies[i].name << " is drawn " << std::lround(100 * offPose[i] / (kSpeed * kStep))
                                 << " % of a step short of where it stopped";
}

// A pooled object's body goes back to its pool (switched off) and comes out again all match long. It
// comes back taking nothing from the heap, and flies and lands as a new body in a new world does
// (to a millimetre or so: when a contact begins depends on the broadphase's history too).
TEST_F(SimulationTest, ABodyBackFromItsPoolTakesNothingAndMovesAsANewOne) {
  const bool counted = BulletHeapAllocations() >= 0;  // not where Bullet keeps its own heap (sanitizers)
  const glm::vec3 out{0, 1, 0}, throwAt{2, 3, 1};
  const auto build = [](Scene& s) {
    GameObject* floor = s.CreateGameObject("Floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* bar = s.CreateGameObject("Bar");
    bar->GetTransform()->SetPosition({0, 0.1f, 0});
    bar->AddComponent<BoxCollider>()->SetSize({0.6f, 0.2f, 0.3f});
    return bar->AddComponent<Rigidbody>();
  };
  const auto path = [](Rigidbody* rb, HeadlessDriver& d) {
    std::vector<glm::vec3> poses;
    for (int step = 0; step < 100; ++step) {
      d.Run(1);
      poses.push_back(rb->GetTransform()->Position());
    }
    return poses;
  };
  Rigidbody* pooled = build(scene);
  GameObject* go = pooled->GetGameObject();
  const auto comeBack = [&] {
    go->SetActive(false);
    Steps(1);
    go->GetTransform()->SetPositionAndRotation(out, glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    pooled->SetVelocity(throwAt);
    pooled->SetAngularVelocity(glm::vec3(0.0f));  // it left its pool still turning a little
  };
  Steps(5);
  comeBack();
  Steps(60);  // once, so that every list the world keeps has grown
  const std::int64_t before = BulletHeapAllocations();
  for (int i = 0; i < 20; ++i) {
    comeBack();
    Steps(60);
  }
  if (counted) {
    EXPECT_EQ(BulletHeapAllocations() - before, 0) << "heap allocations over 20 returns from the pool";
  }

  comeBack();
  const std::vector<glm::vec3> returned = path(pooled, driver);
  Scene fresh;
  FrameLoop freshLoop{fresh};
  HeadlessDriver freshDriver{freshLoop, kStep};
  PhysicsWorld::Attach(fresh, freshLoop);
  Rigidbody* made = build(fresh);
  made->GetTransform()->SetPosition(out);
  made->SetVelocity(throwAt);
  const std::vector<glm::vec3> madeNew = path(made, freshDriver);
  ASSERT_NEAR(returned.back().y, 0.1f, 1e-3f) << "landed on the floor";
  float apart = 0;
  for (std::size_t i = 0; i < returned.size(); ++i) apart = std::max(apart, glm::distance(returned[i], madeNew[i]));
  EXPECT_LT(apart, 2e-3f);
}

// A level makes its bars hidden and reserves room for them. As they appear, land on each other and
// settle, and go back to their pool and come out again, Bullet's heap takes nothing more, though
// there are more of them at once than the world ever had (if no more of them are awake at once).
TEST_F(SimulationTest, BodiesWithinTheReservedRoomTakeNothingFromBulletsHeap) {
  const bool counted = BulletHeapAllocations() >= 0;  // not where Bullet keeps its own heap (sanitizers)
  Floor();
  const auto pile = [&](const std::string& name, float x) {
    std::vector<GameObject*> bars;
    for (int i = 0; i < 30; ++i) {  // three layers of 2 x 5
      const int layer = i / 10, row = (i / 5) % 2, column = i % 5;
      const glm::vec3 at{x + 0.65f * static_cast<float>(row), 0.1f + 0.25f * static_cast<float>(layer),
                         0.34f * static_cast<float>(column)};
      GameObject* go = Bar(name + std::to_string(i), at)->GetGameObject();
      go->SetActive(false);
      bars.push_back(go);
    }
    return bars;
  };
  // The bars appear one by one and settle; a third go out and come back, and settle again.
  const auto play = [&](const std::vector<GameObject*>& bars) {
    for (GameObject* go : bars) {
      go->SetActive(true);
      Steps(2);
    }
    Steps(150);
    for (std::size_t i = 0; i < bars.size(); i += 3) bars[i]->SetActive(false);
    Steps(2);
    for (std::size_t i = 0; i < bars.size(); i += 3) bars[i]->SetActive(true);
    Steps(400);
    for (GameObject* go : bars) ASSERT_TRUE(go->GetComponent<Rigidbody>()->IsSleeping()) << go->Name() << " settled";
  };
  // What any world needs once, for a pile at a time, and the pile goes.
  const std::vector<GameObject*> first = pile("First", -5);
  play(first);
  for (GameObject* go : first) scene.Destroy(go);
  Steps(1);
  const std::vector<GameObject*> left = pile("Left", 0), right = pile("Right", 5);
  world->Reserve(60, 60);
  const std::int64_t before = BulletHeapAllocations();
  play(left);
  play(right);
  if (counted) {
    EXPECT_EQ(BulletHeapAllocations() - before, 0);
  }
  EXPECT_EQ(world->BodyCount(), 60);
}

TEST_F(SimulationTest, MoveRotationTurnsABodyInOneStep) {
  struct Case {
    const char* name;
    bool kinematic;
    glm::vec3 center;
  };
  for (const Case& c : {Case{"dynamic", false, {0, 0, 0}}, Case{"kinematic", true, {0, 0, 0}},
                        Case{"dynamic, collider off centre", false, {0, 0, 1}},
                        Case{"kinematic, collider off centre", true, {0, 0, 1}}}) {
    SCOPED_TRACE(c.name);
    const glm::vec3 at{4.0f * static_cast<float>(world->BodyCount()), 5, 0};  // apart from the cases before
    GameObject* go = Box(c.name, at, {1, 1, 2});
    go->GetComponent<BoxCollider>()->SetCenter(c.center);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(c.kinematic);
    const glm::quat target = Transform::Euler({0, 90, 0});
    rb->MoveRotation(target);
    Steps(1);
    EXPECT_GT(std::abs(glm::dot(go->GetTransform()->Rotation(), target)), 0.9999f);
    Steps(3);  // and stays there: the turn was lent for one step
    EXPECT_GT(std::abs(glm::dot(go->GetTransform()->Rotation(), target)), 0.9999f);
    EXPECT_LT(glm::length(rb->AngularVelocity()), 1e-3f);
    EXPECT_LT(glm::length(go->GetTransform()->Position() - at), 1e-3f);  // turned about its origin
  }
}

TEST_F(SimulationTest, ABodysCollidersStayAsStaticOnesWhenItGoes) {
  Floor();
  Rigidbody* bar = Bar("Bar", {0, 3, 0});
  Steps(10);
  const float y = bar->GetTransform()->Position().y;
  ASSERT_LT(y, 2.9f);
  scene.Destroy(bar);  // the component only; the object and its collider remain
  Steps(20);
  GameObject* go = scene.Find("Bar");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr);
  const float held = go->GetTransform()->Position().y;
  EXPECT_NEAR(held, y, 0.2f);  // stopped falling within the frame it went
  // A second bar lands on it: it is a solid, static collider now.
  Rigidbody* other = Bar("Other", {0, held + 1.0f, 0});
  Steps(60);
  EXPECT_NEAR(other->GetTransform()->Position().y, held + 0.2f, 0.02f);
  EXPECT_EQ(world->BodyCount(), 1);
}

// The world looks only at what changed between steps; changes reach it however they are made: a
// static collider moved with its parent, a body under a moving parent, a layer changed on a
// sleeping body's object.
TEST_F(SimulationTest, ChangesReachTheWorldHoweverTheyAreMade) {
  Floor();
  GameObject* shelfParent = scene.CreateGameObject("Shelves");
  GameObject* shelf = Box("Shelf", {0, 1, 0}, {1, 0.2f, 1});
  shelf->GetTransform()->SetParent(shelfParent->GetTransform());
  Rigidbody* onShelf = Bar("OnShelf", {0, 1.2f, 0});
  GameObject* carrier = scene.CreateGameObject("Carrier");
  carrier->GetTransform()->SetPosition({5, 0, 0});
  Rigidbody* carried = Bar("Carried", {5, 0.1f, 0});
  carried->GetTransform()->SetParent(carrier->GetTransform());
  Rigidbody* layered = Bar("Layered", {-5, 0.1f, 0});
  Steps(150);
  ASSERT_TRUE(onShelf->IsSleeping());
  ASSERT_TRUE(carried->IsSleeping());
  ASSERT_TRUE(layered->IsSleeping());

  shelfParent->GetTransform()->SetPosition({3, 0, 3});  // the shelf goes from under the bar
  carrier->GetTransform()->SetPosition({5, 0, 4});      // the body is carried along
  world->IgnoreLayerCollision(0, 5);
  layered->GetGameObject()->SetLayer(5);  // and this one, woken, drops through the floor
  layered->WakeUp();
  Steps(60);
  EXPECT_NEAR(onShelf->GetTransform()->Position().y, 0.1f, 0.02f) << "fell to the floor";
  EXPECT_NEAR(carried->Position().z, 4.0f, 0.02f);
  EXPECT_LT(layered->Position().y, -1.0f);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({3, 5, 3}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->GetGameObject(), shelf);
}

TEST_F(SimulationTest, RaycastFindsTheNearestColliderOfTheMask) {
  Floor()->SetLayer(3);
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->GetGameObject(), crate);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  ASSERT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, hit, 1u << 3));
  EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Floor");
  EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, 1, 0}, 10, hit));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// What the reader, a clone or the developer menu writes into a live collider reaches the
// simulation: the field goes through the collider's setter, which updates the shape.
TEST_F(SimulationTest, ColliderFieldsWrittenThroughTheRegistryReachTheSimulation) {
  GameObject* crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
  auto* box = crate->GetComponent<BoxCollider>();
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({5, 0, 0}, {-1, 0, 0}, 10, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  ReadContext c("crate.json");
  ReadObjectFields(TypeOf<BoxCollider>(), *box, nlohmann::json::parse(R"({"size": [4, 4, 4]})"), c);
  Steps(1);
  ASSERT_TRUE(world->Raycast({5, 0, 0}, {-1, 0, 0}, 10, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f) << "the shape follows the size";

  EXPECT_THROW(ReadObjectFields(TypeOf<BoxCollider>(), *box, nlohmann::json::parse(R"({"size": [-1, 1, 1]})"), c),
               ContentError);
  EXPECT_EQ(box->Size(), glm::vec3(4.0f));
}

}  // namespace
}  // namespace engine::test
