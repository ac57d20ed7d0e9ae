// PhysicsWorld on Bullet: what a Rigidbody reads and asks of its simulation body, and ray queries.

#include <cstddef>
#include <cstdint>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

bool PhysicsWorld::BodyVelocity(const Rigidbody& rb, glm::vec3& v, glm::vec3& w) const {
  // The flush gives a body enabled since the last step its record, so it can be read at once. When
  // false is returned, v and w are left as they were.
  impl_->Flush();
  if (rb.record_ < 0) return false;
  const btRigidBody* b = impl_->records[static_cast<std::size_t>(rb.record_)].Rigid();
  v = ToGlm(b->getLinearVelocity());
  w = ToGlm(b->getAngularVelocity());
  return true;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const glm::vec3* v, const glm::vec3* w) {
  impl_->Flush();
  // Without a record the velocity is kept on the component instead of being lost. A null pointer
  // leaves that part unchanged, here and below.
  if (rb.record_ < 0) {
    if (v) rb.pendingVelocity_ = *v;
    if (w) rb.pendingAngularVelocity_ = *w;
    return;
  }
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  if (!r.dynamic) return;
  btRigidBody* b = r.Rigid();
  // Bullet's setter does not apply the axis factors, so they are multiplied in here. With a factor
  // of (1, 0, 1), a velocity of (2, 3, 4) becomes (2, 0, 4) and the locked axis stays still.
  if (v) b->setLinearVelocity(ToBt(*v) * b->getLinearFactor());
  if (w) b->setAngularVelocity(ToBt(*w) * b->getAngularFactor());
  // A sleeping body is not moved by the step, so it must be woken for the velocity to show. This
  // also restarts its sleep timer.
  b->activate(true);
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode, bool torque) {
  impl_->Flush();
  // Unlike a velocity, a force on a body without a record is dropped. Force and Acceleration add
  // up in Bullet until the step uses them; Impulse and VelocityChange alter the velocity at once.
  if (rb.record_ < 0) return;
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  if (!r.dynamic) return;
  btRigidBody* b = r.Rigid();
  const btVector3 x = ToBt(f);
  if (torque) {
    switch (mode) {
      case ForceMode::Force:
        b->applyTorque(x);
        break;
      case ForceMode::Acceleration:
        // Bullet later multiplies the torque by the inverse inertia. Multiplying by the inertia
        // first cancels that, so x acts as an angular acceleration whatever the body's shape.
        b->applyTorque(b->getInvInertiaTensorWorld().inverse() * x);
        break;
      case ForceMode::Impulse:
        b->applyTorqueImpulse(x);
        break;
      case ForceMode::VelocityChange:
        b->setAngularVelocity(b->getAngularVelocity() + x * b->getAngularFactor());
        break;
    }
  } else {
    switch (mode) {
      case ForceMode::Force:
        b->applyCentralForce(x);
        break;
      case ForceMode::Acceleration:
        // The step divides by mass again: an acceleration of 2 on a mass of 4 is applied as a
        // force of 8.
        b->applyCentralForce(x * rb.Mass());
        break;
      case ForceMode::Impulse:
        b->applyCentralImpulse(x);
        break;
      case ForceMode::VelocityChange:
        b->setLinearVelocity(b->getLinearVelocity() + x * b->getLinearFactor());
        break;
    }
  }
  b->activate(true);
}

bool PhysicsWorld::BodyPose(const Rigidbody& rb, glm::vec3& p, glm::quat& q) const {
  impl_->Flush();
  if (rb.record_ < 0) return false;
  // The simulation object may sit in its collider's frame, so its pose is converted to the body
  // object's. With an offset of (0, 1, 0), no rotation and a Bullet origin of (0, 3, 0), the
  // result is (0, 2, 0).
  const btTransform t = impl_->records[static_cast<std::size_t>(rb.record_)].ObjectPose();
  p = ToGlm(t.getOrigin());
  q = ToGlm(t.getRotation());
  return true;
}

void PhysicsWorld::TeleportBody(Rigidbody& rb, const glm::vec3* p, const glm::quat* q) {
  Transform* t = rb.GetTransform();
  // The transform is set before the flush and the record check, so a body without a record is
  // moved too.
  if (p) t->SetPosition(*p);
  if (q) t->SetRotation(*q);
  impl_->Flush();
  if (rb.record_ < 0) return;
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  btRigidBody* b = r.Rigid();
  const btTransform pose = impl_->BodyPose(rb);
  b->setWorldTransform(r.SimPose(pose));
  // Bullet derives a kinematic body's velocity from the difference between these two transforms.
  // Matching them keeps the jump from counting as motion.
  b->setInterpolationWorldTransform(b->getWorldTransform());
  b->activate(true);
  r.written = pose;
  r.prePosition = pose.getOrigin();
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const glm::vec3* p, const glm::quat* q) {
  impl_->Flush();
  if (rb.record_ < 0) return;
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  // Only the request is stored, for the next step to carry out. A later call before then replaces
  // the target, and position and rotation are kept apart so that one can be given without the
  // other.
  if (p) {
    r.hasMove = true;
    r.moveTarget = *p;
  }
  if (q) {
    r.hasTurn = true;
    r.turnTarget = glm::normalize(*q);
  }
  // Asking for both a move and a turn must still queue the record only once.
  if (!r.moveQueued) {
    r.moveQueued = true;
    impl_->moveQueue.push_back(rb.record_);
  }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  impl_->Flush();
  if (rb.record_ < 0) return false;
  const SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  // Kinematic bodies, and those without a record, are reported as awake.
  return r.dynamic && !r.object->isActive();
}

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleeping) {
  impl_->Flush();
  if (rb.record_ < 0) return;
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  if (!r.dynamic) return;
  btRigidBody* b = r.Rigid();
  if (sleeping) {
    // Cleared so that the body does not resume its old motion when it is woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // The forced form is used because Bullet's plain setter ignores the request while a body's
    // deactivation or simulation is disabled.
    b->forceActivationState(ISLAND_SLEEPING);
  } else {
    b->activate(true);
  }
}

namespace {

// The nearest hit among the records of the mask's layers; a compound's child comes back as its
// triangle index.
struct LayerRayCallback final : btCollisionWorld::ClosestRayResultCallback {
  LayerRayCallback(const btVector3& from, const btVector3& to, const std::vector<SimRecord>& r, std::uint32_t mask,
                   bool triggers)
      : ClosestRayResultCallback(from, to), records(r), layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // An object's user index is its place in records; a negative one belongs to no record and is
    // skipped.
    const int index = o->getUserIndex();
    if (index < 0) return false;
    const SimRecord& r = records[static_cast<std::size_t>(index)];
    // For layer 3 the tested bit is 8, so a mask of 8 lets the record through and a mask of 7 does
    // not.
    if (r.noShape || !(layerMask & (1u << r.layer))) return false;
    return hitTriggers || r.kind != SimRecord::Kind::Trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // The base class does not keep the child, so it is noted here. Bullet reports only hits nearer
    // than the best so far, so the last child noted belongs to the hit that is kept. Plain shapes
    // carry no shape info and give -1.
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  const std::vector<SimRecord>& records;
  std::uint32_t layerMask;
  bool hitTriggers;
  int child = -1;
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask, bool hitTriggers) {
  impl_->Flush();
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(len > 0) || !(maxDistance > 0)) return false;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction / len * maxDistance);
  LayerRayCallback cb(from, to, impl_->records, layerMask, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.m_collisionObject) return false;
  const SimRecord& r = impl_->records[static_cast<std::size_t>(cb.m_collisionObject->getUserIndex())];
  // A compound's child index picks the collider that was hit; a plain shape has just one.
  const int s = r.SlotOfChild(r.compound ? cb.child : -1);
  if (s < 0) return false;
  hit.collider = impl_->slots[static_cast<std::size_t>(s)].collider;
  // A trigger's record can also name a body, the one it moves with, but that is not reported as
  // the body hit.
  hit.rigidbody = r.kind == SimRecord::Kind::Body ? r.body : nullptr;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = ToGlm(cb.m_hitNormalWorld.normalized());
  // The ray is exactly maxDistance long, so the fraction scales straight to a distance: 0.25 of 10
  // is 2.5.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

}  // namespace engine
