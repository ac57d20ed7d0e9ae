// PhysicsWorld on Bullet: the step, from the transforms into the simulation and back, and the poses
// drawn between steps.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Equal but for float rounding (of a pose taken through a parent's frame and back, say).
bool SamePose(const btTransform& a, const btTransform& b) {
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  const btScalar turn = std::min((qa - qb).length2(), (qa + qb).length2());
  return (a.getOrigin() - b.getOrigin()).length2() <= 1e-10f * (1 + a.getOrigin().length2()) && turn <= 1e-10f;
}

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= 1e-5f * (1 + std::abs(a.x)) && d.y <= 1e-5f * (1 + std::abs(a.y)) && d.z <= 1e-5f * (1 + std::abs(a.z));
}

}  // namespace

void PhysicsWorld::Impl::Step(float dt) {
  if (stepping || !(dt > 0)) return;
  stepping = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{stepping};
  lastDt = dt;
  Flush();
  SyncIn(dt);
  awake.clear();
  world.stepSimulation(dt, 0, dt);
  events.clear();
  CollectContacts();
  SyncOut(dt);
#ifndef NDEBUG
  assert(AgreesWithManifolds());
#endif
  PrepareReports();
  for (int index : wokenStatics) {
    SimRecord& r = records[static_cast<std::size_t>(index)];
    if (r.object && r.object->getActivationState() == ACTIVE_TAG) r.object->forceActivationState(ISLAND_SLEEPING);
  }
  wokenStatics.clear();
  ++stepCount;
  Deliver();
}

// Only what changed since the last step is visited: transforms that were moved (the world is told
// when their flag goes up), move requests, and layers when some object's changed.
void PhysicsWorld::Impl::SyncIn(float dt) {
  SyncLayers();
  for (std::size_t i = 0; i < changedFollowed.size(); ++i) {
    Followed& f = followed[static_cast<std::size_t>(changedFollowed[i])];
    f.queued = false;
    Transform* t = f.transform;
    if (!t || !t->HasChanged()) continue;
    for (Rigidbody* rb : f.bodies) SyncBody(*rb);
    for (int s : f.slots) SyncSlot(s);
    // Several colliders may share a transform: cleared once every one has looked.
    t->SetHasChanged(false);
  }
  changedFollowed.clear();
  lentRecords.clear();
  for (int index : moveQueue) ApplyMove(index, dt);
  moveQueue.clear();
}

void PhysicsWorld::Impl::SyncLayers() {
  const std::uint64_t epoch = scene ? scene->LayerEpoch() : seenLayers + 1;
  if (epoch == seenLayers) return;
  seenLayers = epoch;
  for (SimRecord& r : records) {
    if (r.kind == SimRecord::Kind::Free || !r.inWorld) continue;
    const GameObject* go = r.kind == SimRecord::Kind::Body
                               ? r.body->GetGameObject()
                               : slots[static_cast<std::size_t>(r.colliders[0])].collider->GetGameObject();
    if (go->Layer() == r.layer) continue;
    r.layer = go->Layer();
    r.object->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(1u << r.layer);
    world.refreshBroadphaseProxy(r.object.get());
  }
}

// A body's transform was moved: the body is put there (or rebuilt, when it was scaled).
void PhysicsWorld::Impl::SyncBody(Rigidbody& rb) {
  if (rb.record_ < 0) return;
  const int index = rb.record_;
  SimRecord& r = records[static_cast<std::size_t>(index)];
  if (r.kind != SimRecord::Kind::Body || !r.inWorld) return;
  const Transform* t = rb.GetTransform();
  for (int s : r.colliders) {
    const ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
    if (slot.collider->GetGameObject() == rb.GetGameObject() && !SameScale(slot.scale, t->LossyScale())) {
      Rebuild(index);
      return;
    }
  }
  const btTransform objectPose = BodyPose(rb);
  const btTransform pose = r.SimPose(objectPose);
  btRigidBody* b = r.Rigid();
  b->setWorldTransform(pose);
  b->setInterpolationWorldTransform(pose);
  b->activate(true);
  r.written = objectPose;
  r.prePosition = objectPose.getOrigin();
}

// A collider's transform was moved: a static collider or trigger goes there; a body's collider on
// a child moves on its body.
void PhysicsWorld::Impl::SyncSlot(int s) {
  const ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
  if (!slot.collider || slot.record < 0) return;
  const int index = slot.record;
  SimRecord& r = records[static_cast<std::size_t>(index)];
  if (!r.inWorld) return;
  const Collider& c = *slot.collider;
  const Transform* ct = c.GetTransform();
  if (r.kind == SimRecord::Kind::Body) {
    Rigidbody& rb = *r.body;
    if (c.GetGameObject() == rb.GetGameObject()) return;  // the body's own transform: SyncBody
    if (!SameScale(slot.scale, ct->LossyScale())) {
      Rebuild(index);
      return;
    }
    const btTransform local = BodyPose(rb).inverse() * ShapeWorldPose(c);
    if (r.compound) {
      static_cast<btCompoundShape*>(r.shape.get())->updateChildTransform(slot.child, local, true);
    } else if (!SamePose(local, r.offset)) {
      r.offset = local;
      r.offsetInverse = local.inverse();
      btRigidBody* b = r.Rigid();
      const btTransform pose = r.SimPose(BodyPose(rb));
      b->setWorldTransform(pose);
      b->setInterpolationWorldTransform(pose);
      b->activate(true);
    }
    return;
  }
  if (!SameScale(slot.scale, ct->LossyScale())) {
    Rebuild(index);
    return;
  }
  r.object->setWorldTransform(ShapeWorldPose(c));
  // A trigger riding a body is awake, and the step updates the bounds of what is awake.
  const bool rides = r.kind == SimRecord::Kind::Trigger && r.body;
  if (rides) r.offset = BodyPose(*r.body).inverse() * ShapeWorldPose(c);
  if (!rides) world.updateSingleAabb(r.object.get());
  // A trigger pushes nothing, so only a moved solid wakes what rests on it.
  if (r.kind == SimRecord::Kind::Static) WakeTouching(r.colliders[0]);
  if (!rides) WakeStatic(index);
}

void PhysicsWorld::Impl::ApplyMove(int index, float dt) {
  SimRecord& r = records[static_cast<std::size_t>(index)];
  if (!r.moveQueued) return;  // queued twice, or freed since
  r.moveQueued = false;
  r.lent = false;
  if (r.kind != SimRecord::Kind::Body || !r.inWorld || !(r.hasMove || r.hasTurn)) {
    r.hasMove = r.hasTurn = false;
    return;
  }
  btRigidBody* b = r.Rigid();
  const btTransform current = r.ObjectPose();
  if (!r.dynamic) {
    // Bullet derives a kinematic body's velocity from its last and new pose.
    btTransform next = current;
    if (r.hasMove) next.setOrigin(ToBt(r.moveTarget));
    if (r.hasTurn) next.setRotation(ToBt(r.turnTarget));
    b->setWorldTransform(r.SimPose(next));
  } else {
    btTransform turned = current;
    if (r.hasTurn) {
      // Turning through the solver would be capped by Bullet's per-step rotation limit.
      turned.setRotation(ToBt(r.turnTarget));
      b->setWorldTransform(r.SimPose(turned));
      b->setInterpolationWorldTransform(b->getWorldTransform());
    }
    r.userLinear = b->getLinearVelocity();
    // The shape's frame moves as far as the object's origin while the rotation holds.
    r.lentLinear =
        r.hasMove ? (ToBt(r.moveTarget) - turned.getOrigin()) / dt * b->getLinearFactor() : btVector3(0, 0, 0);
    b->setLinearVelocity(r.userLinear + r.lentLinear);
    b->activate(true);
  }
  r.lent = true;
  r.hasMove = r.hasTurn = false;
  lentRecords.push_back(index);
}

// The poses of what the step moved go back to the transforms: the awake dynamic bodies (Bullet
// reports them) and the bodies moved by request; the triggers riding them follow.
void PhysicsWorld::Impl::SyncOut(float) {
  moved.swap(lastMoved);
  moved.clear();
  for (std::size_t i = 0; i < awake.size() + lentRecords.size(); ++i) {
    const int index = i < awake.size() ? awake[i] : lentRecords[i - awake.size()];
    SimRecord& r = records[static_cast<std::size_t>(index)];
    if (r.kind != SimRecord::Kind::Body || !r.inWorld || r.syncedAt == stepCount) continue;
    r.syncedAt = stepCount;
    btRigidBody* b = r.Rigid();
    Rigidbody& rb = *r.body;
    if (!r.dynamic) {
      if (!r.lent) continue;
      r.lent = false;
    } else {
      b->setUserIndex2(static_cast<int>(std::min<std::int64_t>(stepCount, INT32_MAX)));
      const btVector3 factor = b->getLinearFactor();
      if (factor.x() == 0 || factor.y() == 0 || factor.z() == 0) {
        // Frozen axes hold the object's origin exactly, whatever the solver's position correction did.
        btTransform pose = r.ObjectPose();
        btVector3 o = pose.getOrigin();
        btVector3 v = b->getLinearVelocity();
        for (int axis = 0; axis < 3; ++axis) {
          if (factor[axis] != 0) continue;
          o[axis] = r.prePosition[axis];
          v[axis] = 0;
        }
        pose.setOrigin(o);
        b->setWorldTransform(r.SimPose(pose));
        b->setLinearVelocity(v);
      }
      if (r.lent) {
        // Take back what the move lent; what an obstacle absorbed does not come back as a rebound.
        btVector3 v = b->getLinearVelocity() - r.lentLinear;
        for (const PushNormal& n : pushNormals) {
          if (n.record != index) continue;
          const btScalar excess = v.dot(n.normal) - std::max(r.userLinear.dot(n.normal), btScalar(0));
          if (excess > 0) v -= n.normal * excess;
        }
        b->setLinearVelocity(v);
        r.lent = false;
      }
      const float maxW = rb.MaxAngularVelocity();
      if (maxW > 0) {
        const btVector3 w = b->getAngularVelocity();
        const btScalar len = w.length();
        if (len > maxW) b->setAngularVelocity(w * (maxW / len));
      }
    }
    const btTransform pose = r.ObjectPose();
    Transform* t = rb.GetTransform();
    moved.push_back({index, &rb, r.written, pose});
    t->SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    t->SetHasChanged(false);
    r.written = pose;
    r.prePosition = pose.getOrigin();
    // What the body carries moved with it: its triggers go along, its colliders on children stay put
    // on it. None of it needs a look at the next step.
    for (int ri : r.riders) {
      SimRecord& rider = records[static_cast<std::size_t>(ri)];
      if (rider.kind != SimRecord::Kind::Trigger || !rider.inWorld || rider.colliders.empty()) continue;
      rider.object->setWorldTransform(pose * rider.offset);
      slots[static_cast<std::size_t>(rider.colliders[0])].collider->GetTransform()->SetHasChanged(false);
    }
    for (int s : r.foreign) slots[static_cast<std::size_t>(s)].collider->GetTransform()->SetHasChanged(false);
  }
  // A body the step before moved and this one did not (no longer moved, put to sleep) has stopped:
  // it is drawn where it is from now on, not where the last frame's blend left it.
  for (const Moved& m : lastMoved) {
    const SimRecord& r = records[static_cast<std::size_t>(m.record)];
    if (r.kind != SimRecord::Kind::Body || r.body != m.body || !r.inWorld || r.syncedAt == stepCount) continue;
    if (!SamePose(m.from, m.to)) moved.push_back({m.record, m.body, m.to, m.to});
  }
  awake.clear();
}

void PhysicsWorld::Impl::PoseForDrawing(float alpha) {
  for (const Moved& m : moved) {
    const SimRecord& r = records[static_cast<std::size_t>(m.record)];
    if (r.kind != SimRecord::Kind::Body || r.body != m.body || !r.inWorld) continue;
    Transform* t = m.body->GetTransform();
    // Moved by the game since the step: drawn where it was put.
    if (!SamePose(btTransform(ToBt(t->Rotation()), ToBt(t->Position())), m.to)) continue;
    const btVector3 p = m.from.getOrigin().lerp(m.to.getOrigin(), alpha);
    const btQuaternion q = m.from.getRotation().slerp(m.to.getRotation(), alpha);
    t->SetRenderPose(ToGlm(p), ToGlm(q));
  }
}

}  // namespace engine
