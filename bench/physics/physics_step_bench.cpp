// One physics step of a match-sized scene: 300 gold bars in ten piles, 12 capsule characters, each
// with a trigger that touches the bars it passes. The same bodies are built once through the engine
// and once in raw Bullet, and both go through the three phases a match has:
//   settled  the bars rest asleep; the characters run lanes beside the piles, their triggers
//            sweeping over the bars (overlaps come and go, nothing wakes);
//   falling  the same, while every second the next pile is dropped again from above: bars
//            fall, land on each other, wake their neighbours and settle;
//   pushing  the characters' lanes run along the edges of the piles: they push bars around and wake
//            them, and every second the next pile is stacked again so that the field keeps piles.
// BM_StepRatio/<phase> runs the engine's step and raw Bullet's in turn, so both see the same machine
// load, and reports their mean times and ratio.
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

enum class Phase { Settled, Falling, Pushing };

constexpr float kDt = 0.02f;
constexpr int kCharacters = 12;
constexpr int kPiles = 10;
constexpr int kBarsPerPile = 30;
constexpr float kBarX = 0.6f, kBarY = 0.2f, kBarZ = 0.3f;
constexpr float kTriggerRadius = 1.3f;
constexpr float kTriggerHeight = 0.5f;
constexpr int kDropEvery = 50;  // steps between pile drops while falling
constexpr float kDropHeight = 1.5f;
constexpr int kRestackEvery = 50;  // steps between restacked piles while pushing

// Pile p's bars at rest: three layers of 2 x 5, piles at x = -4 and 4, z = -12 ... 12.
glm::vec3 BarAt(int bar) {
  const int pile = bar / kBarsPerPile, k = bar % kBarsPerPile;
  const float px = pile < 5 ? -4.0f : 4.0f;
  const float pz = -12.0f + 6.0f * static_cast<float>(pile % 5);
  const int layer = k / 10, i = (k / 5) % 2, j = k % 5;
  return {px + (static_cast<float>(i) - 0.5f) * 0.65f, kBarY * 0.5f + static_cast<float>(layer) * (kBarY + 0.01f),
          pz + static_cast<float>(j - 2) * 0.34f};
}

// Three characters to a lane, 8 m apart, running back and forth in step so they never meet. Beside
// the piles, or along their edges while pushing.
glm::vec3 CharacterAt(int i, float t, Phase phase) {
  static const float beside[4] = {-5.8f, -2.2f, 2.2f, 5.8f};
  static const float along[4] = {-5.0f, -3.0f, 3.0f, 5.0f};
  const int lane = i % 4, place = i / 4;
  const float x = phase == Phase::Pushing ? along[lane] : beside[lane];
  return {x, 0.0f, 8.0f * static_cast<float>(place - 1) + 5.0f * std::sin(t + 1.7f * static_cast<float>(lane))};
}

// The pile to put back this step, if any, and how high above its rest place.
int PileToReset(Phase phase, long step, float& lift) {
  lift = phase == Phase::Falling ? kDropHeight : 0.0f;
  const int every = phase == Phase::Falling ? kDropEvery : phase == Phase::Pushing ? kRestackEvery : 0;
  if (every == 0 || step % every != 0) return -1;
  return static_cast<int>((step / every) % kPiles);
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
  int enters = 0;
  void OnTriggerEnter(engine::Collider&) override { ++enters; }
};

// [SECTION] the engine's scene

struct EngineScene {
  Phase phase;
  engine::Scene scene;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);
  std::vector<engine::Rigidbody*> characters;
  std::vector<Counter*> counters;
  std::vector<engine::Rigidbody*> bars;
  long step = 0;

  explicit EngineScene(Phase p) : phase(p) {
    for (const Box& b : kStatics) {
      engine::GameObject* go = scene.CreateGameObject("Static");
      go->SetLayer(1);
      go->GetTransform()->SetPosition(b.center);
      go->AddComponent<engine::BoxCollider>()->SetSize(b.size);
    }
    for (int i = 0; i < kPiles * kBarsPerPile; ++i) {
      engine::GameObject* go = scene.CreateGameObject("GoldBar");
      go->GetTransform()->SetPosition(BarAt(i));
      go->AddComponent<engine::BoxCollider>()->SetSize({kBarX, kBarY, kBarZ});
      auto* rb = go->AddComponent<engine::Rigidbody>();
      rb->SetMaxAngularVelocity(1e6f);  // uncapped, as raw Bullet's bars are
      bars.push_back(rb);
    }
    world.IgnoreLayerCollision(8, 1);  // triggers never report the floor and walls
    for (int i = 0; i < kCharacters; ++i) {
      engine::GameObject* go = scene.CreateGameObject("Character");
      go->GetTransform()->SetPosition(CharacterAt(i, 0, phase));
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
    ++step;
    float lift = 0;
    if (const int pile = PileToReset(phase, step, lift); pile >= 0) {
      for (int i = pile * kBarsPerPile; i < (pile + 1) * kBarsPerPile; ++i) {
        bars[i]->GetTransform()->SetPositionAndRotation(BarAt(i) + glm::vec3(0, lift, 0), glm::quat(1, 0, 0, 0));
        bars[i]->SetVelocity(glm::vec3(0.0f));
        bars[i]->SetAngularVelocity(glm::vec3(0.0f));
      }
    }
    const float t = static_cast<float>(step) * kDt;
    for (int i = 0; i < kCharacters; ++i) {
      characters[i]->SetVelocity(glm::vec3(0.0f));
      characters[i]->MovePosition(CharacterAt(i, t, phase));
    }
    world.Step(kDt);
  }
  int AwakeBars() const {
    int awake = 0;
    for (const engine::Rigidbody* b : bars) awake += !b->IsSleeping();
    return awake;
  }
  int TriggerEnters() const {
    int enters = 0;
    for (const Counter* c : counters) enters += c->enters;
    return enters;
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
  Phase phase;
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
  std::vector<btRigidBody*> bars;
  long step = 0;

  explicit RawScene(Phase p) : phase(p) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    for (const Box& b : kStatics) {
      auto* shape = Keep(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(shape);
      co->setWorldTransform(btTransform(btQuaternion::getIdentity(), {b.center.x, b.center.y, b.center.z}));
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      co->setFriction(0.6f);  // the engine's default, as for the bars
      co->setUserIndex(-1);
      world.addCollisionObject(co.get(), kStatic, kBar | kBody);
      co->forceActivationState(ISLAND_SLEEPING);
      objects.push_back(std::move(co));
    }
    auto* bar = new btBoxShape(btVector3(kBarX, kBarY, kBarZ) * 0.5f);
    bar->setMargin(0.025f);
    Keep(std::unique_ptr<btCollisionShape>(bar));
    for (int i = 0; i < kPiles * kBarsPerPile; ++i) {
      const glm::vec3 p = BarAt(i);
      btRigidBody* b = Body(1.0f, bar, {p.x, p.y, p.z});
      b->setCcdMotionThreshold(kBarY * 0.5f);
      b->setCcdSweptSphereRadius(kBarY * 0.4f);
      b->setUserIndex(-1);
      world.addRigidBody(b, kBar, kStatic | kBar | kBody | kTrigger);
      bars.push_back(b);
    }
    // The capsule's own shape, its body frame at the capsule's centre, a metre up.
    auto* capsule = Keep(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
    auto* sphere = Keep(std::make_unique<btSphereShape>(kTriggerRadius));
    for (int i = 0; i < kCharacters; ++i) {
      const glm::vec3 p = CharacterAt(i, 0, phase);
      btRigidBody* b = Body(1.0f, capsule, {p.x, p.y + 1.0f, p.z});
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
    ++step;
    float lift = 0;
    if (const int pile = PileToReset(phase, step, lift); pile >= 0) {
      for (int i = pile * kBarsPerPile; i < (pile + 1) * kBarsPerPile; ++i) {
        const glm::vec3 p = BarAt(i) + glm::vec3(0, lift, 0);
        const btTransform pose(btQuaternion::getIdentity(), {p.x, p.y, p.z});
        bars[i]->setWorldTransform(pose);
        bars[i]->setInterpolationWorldTransform(pose);
        bars[i]->setLinearVelocity({0, 0, 0});
        bars[i]->setAngularVelocity({0, 0, 0});
        bars[i]->activate(true);
      }
    }
    const float t = static_cast<float>(step) * kDt;
    for (int i = 0; i < kCharacters; ++i) {
      const glm::vec3 target = CharacterAt(i, t, phase);
      const btVector3 here = characters[i]->getWorldTransform().getOrigin();
      characters[i]->setLinearVelocity((btVector3(target.x, target.y + 1.0f, target.z) - here) / kDt *
                                       characters[i]->getLinearFactor());
      characters[i]->activate(true);
    }
    world.stepSimulation(kDt, 0, kDt);
    for (int i = 0; i < kCharacters; ++i) {
      characters[i]->setLinearVelocity({0, 0, 0});
      btTransform pose = characters[i]->getWorldTransform();
      pose.setOrigin(pose.getOrigin() + btVector3(0, kTriggerHeight - 1.0f, 0));
      triggers[i]->setWorldTransform(pose);
    }
  }
  int AwakeBars() const {
    int awake = 0;
    for (const btRigidBody* b : bars) awake += b->isActive();
    return awake;
  }
};

// Bars settle and fall asleep before anything is measured; each phase has scenes of its own.
template <class S>
S& Warm(Phase phase) {
  static S* scenes[3] = {};
  S*& s = scenes[static_cast<int>(phase)];
  if (!s) {
    s = new S(phase);
    for (int i = 0; i < 250; ++i) s->Step();
  }
  return *s;
}

void BM_EngineStep(benchmark::State& state, Phase phase) {
  EngineScene& s = Warm<EngineScene>(phase);
  const int entersBefore = s.TriggerEnters();
  for (auto _ : state) s.Step();
  state.counters["awakeBars"] = s.AwakeBars();
  state.counters["touchingPairs"] = s.world.TouchingPairCount();
  state.counters["triggerEntersPerStep"] =
      static_cast<double>(s.TriggerEnters() - entersBefore) / static_cast<double>(state.iterations());
}

void BM_RawBulletStep(benchmark::State& state, Phase phase) {
  RawScene& s = Warm<RawScene>(phase);
  for (auto _ : state) s.Step();
  state.counters["awakeBars"] = s.AwakeBars();
}

// Both steps in turn, so that both see the same machine load.
void BM_StepRatio(benchmark::State& state, Phase phase) {
  EngineScene& e = Warm<EngineScene>(phase);
  RawScene& r = Warm<RawScene>(phase);
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, rawSeconds = 0;
  std::int64_t n = 0;
  double awakeEngine = 0, awakeRaw = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    e.Step();
    auto t1 = Clock::now();
    r.Step();
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    if (++n % 16 == 0) {
      awakeEngine += e.AwakeBars();
      awakeRaw += r.AwakeBars();
    }
  }
  state.counters["engine_us"] = engineSeconds / static_cast<double>(n) * 1e6;
  state.counters["raw_us"] = rawSeconds / static_cast<double>(n) * 1e6;
  state.counters["ratio"] = engineSeconds / rawSeconds;
  // The mean number of awake bars on each side: both do the same amount of work.
  const double samples = static_cast<double>(n / 16 > 0 ? n / 16 : 1);
  state.counters["awakeEngine"] = awakeEngine / samples;
  state.counters["awakeRaw"] = awakeRaw / samples;
}

BENCHMARK_CAPTURE(BM_EngineStep, settled, Phase::Settled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RawBulletStep, settled, Phase::Settled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepRatio, settled, Phase::Settled)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_StepRatio, falling, Phase::Falling)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_StepRatio, pushing, Phase::Pushing)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
