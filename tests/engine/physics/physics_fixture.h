#pragma once

// A headless scene with a stepping physics world, and the pieces the physics tests build from.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::test {

struct Report {
  std::string what;      // "collision enter", "trigger exit", ...
  std::string receiver;  // the object whose component got it
  std::string other;     // the other collider's object
  std::int64_t step;
};

// Logs every contact and overlap report its object receives.
class Recorder : public Component {
 public:
  std::vector<Report>* log = nullptr;
  std::function<void(const std::string& what, Collider& other)> onReport;
  Collision lastEnter;

  void OnCollisionEnter(const Collision& c) override {
    lastEnter = c;
    Add("collision enter", *c.collider);
  }
  void OnCollisionExit(const Collision& c) override { Add("collision exit", *c.collider); }
  void OnTriggerEnter(Collider& other) override { Add("trigger enter", other); }
  void OnTriggerExit(Collider& other) override { Add("trigger exit", other); }

 private:
  void Add(const std::string& what, Collider& other) {
    if (log)
      log->push_back(
          {what, GetGameObject()->Name(), other.GetGameObject()->Name(), GetScene()->GetTime().FixedStepCount()});
    if (onReport) onReport(what, other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override { world = &PhysicsWorld::Attach(scene, loop); }

  // One frame of one physics step.
  void Steps(int n) { driver.Run(n); }
  float Seconds(int steps) const { return static_cast<float>(steps) * kStep; }

  GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
    GameObject* go = scene.CreateGameObject(name);
    go->GetTransform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // A 40 x 40 floor whose top is at y = 0.
  GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  // A gold-bar-sized dynamic box.
  Rigidbody* Bar(const std::string& name, const glm::vec3& position) {
    GameObject* go = Box(name, position, {0.6f, 0.2f, 0.3f});
    return go->AddComponent<Rigidbody>();
  }
  // A character: capsule body standing on y = 0, held at its height, never turning.
  Rigidbody* Character(const std::string& name, const glm::vec3& position) {
    GameObject* go = scene.CreateGameObject(name);
    go->GetTransform()->SetPosition(position);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2.0f);
    capsule->SetCenter({0, 1, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetConstraints(kFreezePositionY | kFreezeRotation);
    rb->SetMaxAngularVelocity(0);
    return rb;
  }
  Recorder* Record(GameObject* go) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  int Count(const std::string& what, const std::string& receiver, const std::string& other) const {
    int n = 0;
    for (const Report& r : log)
      if (r.what == what && r.receiver == receiver && r.other == other) ++n;
    return n;
  }

  std::vector<Report> log;  // outlives the scene, whose teardown still reports exits
  Scene scene;
  FrameLoop loop{scene};
  HeadlessDriver driver{loop, kStep};
  PhysicsWorld* world = nullptr;
};

}  // namespace engine::test
