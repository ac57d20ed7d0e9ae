/*
 * Passes the physics events of one object on to a component that may live elsewhere, so that
 * component can react to colliders other than its own. The engine calls the reporter, which casts
 * its target to the interface for that event; a target without that interface does not hear of it.
 * The reporter passes itself along, so a target served by several can tell them apart.
 */
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/gameplay/component_target.h"

namespace game {

class CollisionReporter;

class IOnCollisionEnter {
 public:
  virtual ~IOnCollisionEnter() = default;
  virtual void ProcessCollisionEnter(CollisionReporter& reporter, const engine::Collision& collisionInfo) = 0;
};
class IOnCollisionExit {
 public:
  virtual ~IOnCollisionExit() = default;
  virtual void ProcessCollisionExit(CollisionReporter& reporter, const engine::Collision& collisionInfo) = 0;
};
class IOnTriggerEnter {
 public:
  virtual ~IOnTriggerEnter() = default;
  virtual void ProcessTriggerEnter(CollisionReporter& reporter, engine::Collider& collider) = 0;
};
class IOnTriggerExit {
 public:
  virtual ~IOnTriggerExit() = default;
  virtual void ProcessTriggerExit(CollisionReporter& reporter, engine::Collider& collider) = 0;
};

// Hands the contacts and overlaps of its own object to its target, for each report the target
// implements the interface of.
class CollisionReporter final : public ComponentTarget {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override {
    // The target is read anew for each event, so a change through SetTarget counts from the next
    // one. A null target casts to null and the event is dropped.
    if (auto* t = dynamic_cast<IOnCollisionEnter*>(Target())) t->ProcessCollisionEnter(*this, collision);
  }
  void OnCollisionExit(const engine::Collision& collision) override {
    if (auto* t = dynamic_cast<IOnCollisionExit*>(Target())) t->ProcessCollisionExit(*this, collision);
  }
  void OnTriggerEnter(engine::Collider& other) override {
    if (auto* t = dynamic_cast<IOnTriggerEnter*>(Target())) t->ProcessTriggerEnter(*this, other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (auto* t = dynamic_cast<IOnTriggerExit*>(Target())) t->ProcessTriggerExit(*this, other);
  }

  static void Describe(engine::TypeBuilder<CollisionReporter>& t) { t.Base<ComponentTarget>(); }
};

}  // namespace game
