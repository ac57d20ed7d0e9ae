// One physics step of a match-sized scene: 300 resting gold bars in ten piles and 12 capsule
// characters running lanes past them, each with a trigger that touches the bars of the piles it
// passes. The same bodies are built once through the engine and once in raw Bullet; the figure is
// the ratio of the two step times, measured side by side in BM_StepRatio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kCharacters = 12;
constexpr float kBarX = 0.6f, kBarY = 0.2f, kBarZ = 0.3f;
constexpr float kTriggerRadius = 1.3f;
constexpr float kTriggerHeight = 0.5f;

// Ten piles of 30 bars: three layers of 2 x 5.
std::vector<glm::vec3> BarPositions() {
  std::vector<glm::vec3> out;
  for (float px : {-4.0f, 4.0f})
    for (float pz : {-12.0f, -6.0f, 0.0f, 6.0f, 12.0f})
      for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 5; ++j)
            out.push_back({px + (i - 0.5f) * 0.65f, kBarY * 0.5f + layer * (kBarY + 0.01f), pz + (j - 2) * 0.34f});
  return out;
}

// Characters run lanes beside the piles, three to a lane, back and forth at running speed.
glm::vec3 CharacterAt(int i, float t) {
  static const float lanes[4] = {-5.8f, -2.2f, 2.2f, 5.8f};
  const float omega = 6.0f / 13.0f;
  return {lanes[i % 4], 0.0f, 13.0f * std::sin(omega * t + 2.1f * static_cast<float>(i / 4))};
}

struct Box {
  glm::vec3 center, size;
};
const Box kStatics[] = {{{0, -0.5f, 0}, {20, 1, 30}},
                        {{-10.25f, 1, 0}, {0.5f, 2, 30}},
                        {{10.25f, 1, 0}, {0.5f, 2, 30}},
                        {{0, 1, -15.25f}, {21, 2, 0.5f}},
                        {{0, 1, 15.25f}, {21, 2, 0.5f}}};

class Counter : public engine::Component {
 public:
  int enters = 0, exits = 0;
  void OnTriggerEnter(engine::Collider&) override { ++enters; }
  void OnTriggerExit(engine::Collider&) override { ++exits; }
};

// [SECTION] the engine's scene

struct EngineScene {
  engine::Scene scene;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);
  std::vector<engine::Rigidbody*> characters;
  std::vector<Counter*> counters;
  std::vector<engine::Rigidbody*> bars;
  float t = 0;

  EngineScene() {
    for (const Box& b : kStatics) {
      engine::GameObject* go = scene.CreateGameObject("Static");
      go->SetLayer(1);
      go->GetTransform()->SetPosition(b.center);
      go->AddComponent<engine::BoxCollider>()->SetSize(b.size);
    }
    for (const glm::vec3& p : BarPositions()) {
      engine::GameObject* go = scene.CreateGameObject("GoldBar");
      go->GetTransform()->SetPosition(p);
      go->AddComponent<engine::BoxCollider>()->SetSize({kBarX, kBarY, kBarZ});
      bars.push_back(go->AddComponent<engine::Rigidbody>());
    }
    world.IgnoreLayerCollision(8, 1);  // triggers never report the floor and walls
    for (int i = 0; i < kCharacters; ++i) {
      engine::GameObject* go = scene.CreateGameObject("Character");
      go->GetTransform()->SetPosition(CharacterAt(i, 0));
      auto* capsule = go->AddComponent<engine::CapsuleCollider>();
      capsule->SetRadius(0.5f);
      capsule->SetHeight(2.0f);
      capsule->SetCenter({0, 1, 0});
      auto* rb = go->AddComponent<engine::Rigidbody>();
      rb->SetConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
      rb->SetMaxAngularVelocity(0);
      engine::GameObject* trigger = scene.CreateGameObject("GoldCollectionTrigger", go->GetTransform());
      trigger->SetLayer(8);
      trigger->GetTransform()->SetLocalPosition({0, kTriggerHeight, 0});
      auto* sphere = trigger->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(kTriggerRadius);
      sphere->SetIsTrigger(true);
      characters.push_back(rb);
      counters.push_back(go->AddComponent<Counter>());
    }
  }
  void Step() {
    t += kDt;
    for (int i = 0; i < kCharacters; ++i) {
      characters[i]->SetVelocity(glm::vec3(0.0f));
      characters[i]->MovePosition(CharacterAt(i, t));
    }
    world.Step(kDt);
  }
};

// [SECTION] the same bodies in raw Bullet

struct RawFilter final : btOverlapFilterCallback {
  // User index: -1 static or bar; i >= 0 character i's body; -(i + 2) character i's trigger.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const int a = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex();
    const int b = static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex();
    return !((a >= 0 && b == -(a + 2)) || (b >= 0 && a == -(b + 2)));
  }
};

struct RawScene {
  enum : int { kStatic = 1, kBar = 2, kBody = 4, kTrigger = 8 };
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  RawFilter filter;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> characters;
  std::vector<btCollisionObject*> triggers;
  float t = 0;

  RawScene() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    for (const Box& b : kStatics) {
      auto* shape = Keep(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(shape);
      co->setWorldTransform(btTransform(btQuaternion::getIdentity(), {b.center.x, b.center.y, b.center.z}));
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      co->setUserIndex(-1);
      world.addCollisionObject(co.get(), kStatic, kBar | kBody);
      co->forceActivationState(ISLAND_SLEEPING);
      objects.push_back(std::move(co));
    }
    auto* bar = new btBoxShape(btVector3(kBarX, kBarY, kBarZ) * 0.5f);
    bar->setMargin(0.025f);
    Keep(std::unique_ptr<btCollisionShape>(bar));
    for (const glm::vec3& p : BarPositions()) {
      btRigidBody* b = Body(1.0f, bar, {p.x, p.y, p.z});
      b->setCcdMotionThreshold(kBarY * 0.5f);
      b->setCcdSweptSphereRadius(kBarY * 0.4f);
      b->setUserIndex(-1);
      world.addRigidBody(b, kBar, kStatic | kBar | kBody | kTrigger);
    }
    auto* capsule = Keep(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
    auto* compound = new btCompoundShape(false, 1);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1, 0}), capsule);
    Keep(std::unique_ptr<btCollisionShape>(compound));
    auto* sphere = Keep(std::make_unique<btSphereShape>(kTriggerRadius));
    for (int i = 0; i < kCharacters; ++i) {
      const glm::vec3 p = CharacterAt(i, 0);
      btRigidBody* b = Body(1.0f, compound, {p.x, p.y, p.z});
      b->setLinearFactor({1, 0, 1});
      b->setAngularFactor({0, 0, 0});
      b->setCcdMotionThreshold(0.5f);
      b->setCcdSweptSphereRadius(0.4f);
      b->setUserIndex(i);
      world.addRigidBody(b, kBody, kStatic | kBar | kBody | kTrigger);
      characters.push_back(b);
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(sphere);
      co->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y + kTriggerHeight, p.z}));
      co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      co->forceActivationState(DISABLE_DEACTIVATION);
      co->setUserIndex(-(i + 2));
      world.addCollisionObject(co.get(), kTrigger, kBar | kBody | kTrigger);
      triggers.push_back(co.get());
      objects.push_back(std::move(co));
    }
  }
  ~RawScene() {
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
      world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }
  template <class S>
  S* Keep(std::unique_ptr<S> s) {
    S* raw = s.get();
    shapes.emplace_back(std::move(s));
    return raw;
  }
  btRigidBody* Body(float mass, btCollisionShape* shape, const btVector3& at) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_friction = 0.6f;
    info.m_angularDamping = 1.0f - std::exp(-0.05f);
    auto b = std::make_unique<btRigidBody>(info);
    b->setSleepingThresholds(0.3f, 0.4f);
    btRigidBody* raw = b.get();
    objects.push_back(std::move(b));
    return raw;
  }
  void Step() {
    t += kDt;
    for (int i = 0; i < kCharacters; ++i) {
      const glm::vec3 target = CharacterAt(i, t);
      const btVector3 here = characters[i]->getWorldTransform().getOrigin();
      characters[i]->setLinearVelocity((btVector3(target.x, target.y, target.z) - here) / kDt *
                                       characters[i]->getLinearFactor());
      characters[i]->activate(true);
    }
    world.stepSimulation(kDt, 0, kDt);
    for (int i = 0; i < kCharacters; ++i) {
      characters[i]->setLinearVelocity({0, 0, 0});
      btTransform pose = characters[i]->getWorldTransform();
      pose.setOrigin(pose.getOrigin() + btVector3(0, kTriggerHeight, 0));
      triggers[i]->setWorldTransform(pose);
    }
  }
};

// Bars settle and fall asleep before anything is measured.
template <class S>
S& Settled() {
  static S* s = [] {
    auto* made = new S();
    for (int i = 0; i < 250; ++i) made->Step();
    return made;
  }();
  return *s;
}

void BM_EngineStep(benchmark::State& state) {
  EngineScene& s = Settled<EngineScene>();
  for (auto _ : state) s.Step();
  int enters = 0;
  for (const Counter* c : s.counters) enters += c->enters;
  state.counters["triggerEnters"] = enters;
  state.counters["touchingPairs"] = s.world.TouchingPairCount();
  int awake = 0;
  for (engine::Rigidbody* b : s.bars) awake += !b->IsSleeping();
  state.counters["awakeBars"] = awake;
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

void BM_RawBulletStep(benchmark::State& state) {
  RawScene& s = Settled<RawScene>();
  for (auto _ : state) s.Step();
  int awake = 0;
  for (int i = 0; i < s.world.getNumCollisionObjects(); ++i) {
    auto* b = btRigidBody::upcast(s.world.getCollisionObjectArray()[i]);
    if (b && b->getUserIndex() == -1 && b->isActive()) ++awake;
  }
  state.counters["awakeBars"] = awake;
}
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond);

// Both steps in turn, so that both see the same machine load; reports their mean times and ratio.
void BM_StepRatio(benchmark::State& state) {
  EngineScene& e = Settled<EngineScene>();
  RawScene& r = Settled<RawScene>();
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, rawSeconds = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    e.Step();
    auto t1 = Clock::now();
    r.Step();
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++n;
  }
  state.counters["engine_us"] = engineSeconds / static_cast<double>(n) * 1e6;
  state.counters["raw_us"] = rawSeconds / static_cast<double>(n) * 1e6;
  state.counters["ratio"] = engineSeconds / rawSeconds;
}
BENCHMARK(BM_StepRatio)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
