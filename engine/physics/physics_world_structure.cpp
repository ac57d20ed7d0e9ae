// PhysicsWorld on Bullet: which simulation object holds each collider and body, and their shapes.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Bullet scales a body's linear motion by this vector, so 0 locks a world axis and 1 leaves it
// free: kFreezePositionX | kFreezePositionZ gives (0, 1, 0).
btVector3 LinearFactor(const Rigidbody& rb) {
  const std::uint32_t c = rb.Constraints();
  return {(c & kFreezePositionX) ? 0.0f : 1.0f, (c & kFreezePositionY) ? 0.0f : 1.0f,
          (c & kFreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(const Rigidbody& rb) {
  // Bullet has no per-body speed limit to set here, so a limit of zero or less is expressed as all
  // three rotation axes locked, whatever the constraint bits say.
  if (rb.MaxAngularVelocity() <= 0) return {0, 0, 0};
  const std::uint32_t c = rb.Constraints();
  return {(c & kFreezeRotationX) ? 0.0f : 1.0f, (c & kFreezeRotationY) ? 0.0f : 1.0f,
          (c & kFreezeRotationZ) ? 0.0f : 1.0f};
}

// An index of `items` to use: a freed one if there is one, else a new one at the end.
template <class T>
int Take(std::vector<T>& items, std::vector<int>& freed) {
  // A reused item comes back as its last user left it, so callers reset what matters to them.
  // Growing the vector can move its items, so references into it must be taken after this call.
  if (freed.empty()) {
    items.emplace_back();
    return static_cast<int>(items.size()) - 1;
  }
  const int i = freed.back();
  freed.pop_back();
  return i;
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.impl = this;
  dispatcher.setNearCallback(&Impl::NearCallback);
  pairEnds.impl = this;
  world.getPairCache()->setInternalGhostPairCallback(&pairEnds);
  world.setGravity(ToBt(gravity));
  // Asleep and static objects keep their bounds; moved ones are updated one by one.
  world.setForceUpdateAllAabbs(false);
  for (std::uint32_t& m : layerMasks) m = ~0u;
  // Copies of the shared link outlive the world; the destructor nulls the pointer inside, and that
  // is how their holders can tell that the world has gone.
  link = std::make_shared<Link>();
  link->world = &owner;
}

PhysicsWorld::Impl::~Impl() {
  link->world = nullptr;
  // Objects leave while the pair callback is still set, and it is cleared after the last of them.
  for (SimRecord& r : records) RemoveFromWorld(r);
  world.getPairCache()->setInternalGhostPairCallback(nullptr);
  // Only a world that goes before its scene's objects still follows some.
  for (Followed& f : followed)
    if (f.transform) f.transform->SetWatcher(nullptr, -1);
}

void PhysicsWorld::Impl::TransformChanged(int token) {
  Followed& f = followed[static_cast<std::size_t>(token)];
  // The flag keeps a token from being queued again however often its transform changes between
  // steps.
  if (f.queued) return;
  f.queued = true;
  changedFollowed.push_back(token);
}

int PhysicsWorld::Impl::Follow(Transform* t) {
  // A transform has one watcher entry, shared by its colliders and its body. A second call for the
  // same transform returns the token it already has.
  if (t->Watcher() == this) return t->WatchToken();
  const int token = Take(followed, freeFollowed);
  Followed& f = followed[static_cast<std::size_t>(token)];
  f.transform = t;
  f.queued = false;
  t->SetWatcher(this, token);
  // Looked at by the next step whatever its flag, which that clears: from then on changes are told.
  TransformChanged(token);
  return token;
}

void PhysicsWorld::Impl::Unfollow(int token) {
  Followed& f = followed[static_cast<std::size_t>(token)];
  // The entry lives as long as a slot or body is listed in it. UnfollowSlot and UnfollowBody
  // therefore erase themselves from the list before they call this.
  if (!f.slots.empty() || !f.bodies.empty()) return;
  f.transform->SetWatcher(nullptr, -1);
  f.transform = nullptr;
  f.queued = false;
  freeFollowed.push_back(token);
}

void PhysicsWorld::Impl::FollowSlot(int s) {
  ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
  slot.follow = Follow(slot.collider->GetTransform());
  followed[static_cast<std::size_t>(slot.follow)].slots.push_back(s);
}

void PhysicsWorld::Impl::UnfollowSlot(int s) {
  ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
  if (slot.follow < 0) return;
  std::erase(followed[static_cast<std::size_t>(slot.follow)].slots, s);
  Unfollow(slot.follow);
  slot.follow = -1;
}

void PhysicsWorld::Impl::FollowBody(Rigidbody& rb) {
  rb.follow_ = Follow(rb.GetTransform());
  followed[static_cast<std::size_t>(rb.follow_)].bodies.push_back(&rb);
}

void PhysicsWorld::Impl::UnfollowBody(Rigidbody& rb) {
  if (rb.follow_ < 0) return;
  std::erase(followed[static_cast<std::size_t>(rb.follow_)].bodies, &rb);
  Unfollow(rb.follow_);
  rb.follow_ = -1;
}

// Only queues the collider. It gets no simulation object until Flush sends the dirty slot through
// Rehome and then rebuilds the record it landed in.
int PhysicsWorld::Impl::NewSlot(Collider& c) {
  const int s = Take(slots, freeSlots);
  ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
  slot = ColliderSlot{};
  slot.collider = &c;
  slot.trigger = c.IsTrigger();
  slot.dirty = true;
  dirtySlots.push_back(s);
  structureDirty = true;
  return s;
}

int PhysicsWorld::Impl::NewRecord(SimRecord::Kind kind) {
  const int r = Take(records, freeRecords);
  // Recycle resets the record to its defaults, so the kind has to be set after it.
  Recycle(records[static_cast<std::size_t>(r)]);
  records[static_cast<std::size_t>(r)].kind = kind;
  return r;
}

// Starts a record over, keeping what it had allocated: adding and removing bodies in a running
// match allocates nothing once the lists have grown.
void PhysicsWorld::Impl::Recycle(SimRecord& r) {
  // The record must be out of the world first, since its object and shape are dropped here. A
  // body's object is moved to the spares while the kind still says Body; the reset below wipes
  // that.
  assert(!r.inWorld);
  if (r.kind == SimRecord::Kind::Body && r.object) spareBodies.push_back(std::move(r.object));
  std::vector<int> colliders = std::move(r.colliders), foreign = std::move(r.foreign), riders = std::move(r.riders);
  std::unique_ptr<BodyMotion> motion = std::move(r.motion);
  r = SimRecord{};
  colliders.clear();
  foreign.clear();
  riders.clear();
  r.colliders = std::move(colliders);
  r.foreign = std::move(foreign);
  r.riders = std::move(riders);
  r.motion = std::move(motion);
}

// Pooled objects' bodies come and go all match, and a btRigidBody is large (744 bytes): a new body is
// made in the memory of one that went (or one Reserve made), afresh, so that it starts exactly as a
// body in new memory would.
std::unique_ptr<btCollisionObject> PhysicsWorld::Impl::NewBody(const btRigidBody::btRigidBodyConstructionInfo& info) {
  if (spareBodies.empty()) return std::make_unique<btRigidBody>(info);
  auto* spare = static_cast<btRigidBody*>(spareBodies.back().release());
  spareBodies.pop_back();
  // The old body is destroyed and the new one constructed at the same address, so the memory
  // itself is neither freed nor allocated. Everything in spareBodies must really be a btRigidBody
  // for the cast above to hold; Recycle ensures that by checking the kind.
  spare->~btRigidBody();
  return std::unique_ptr<btCollisionObject>(::new (static_cast<void*>(spare)) btRigidBody(info));
}

void PhysicsWorld::Impl::FreeRecord(int r) {
  Recycle(records[static_cast<std::size_t>(r)]);
  freeRecords.push_back(r);
}

void PhysicsWorld::Impl::RemoveFromWorld(SimRecord& r) {
  // Makes a second call harmless, so Rebuild and the destructor can call this for records that
  // were not added.
  if (!r.inWorld) return;
  if (r.kind == SimRecord::Kind::Body) {
    world.removeRigidBody(r.Rigid());
  } else {
    world.removeCollisionObject(r.object.get());
  }
  r.inWorld = false;
}

void PhysicsWorld::Impl::AddToWorld(int index) {
  SimRecord& r = records[static_cast<std::size_t>(index)];
  // The group is one bit per layer (layer 3 gives 8) and the mask lets everything through, because
  // the real decision is made by Pairs. Pairs finds the records by user index, so the index must
  // be set before the object is added: Bullet asks the filter during the add.
  const int group = static_cast<int>(1u << r.layer);
  r.object->setUserIndex(index);
  if (r.kind == SimRecord::Kind::Body) {
    // Bullet reports the dynamic bodies it moved through their motion states.
    if (r.dynamic) {
      // Recycle hands motion objects on to the record's next user, so all fields are written
      // again. They are filled before setMotionState, because Bullet reads the body's pose back
      // from the motion state inside that call.
      if (!r.motion) r.motion = std::make_unique<BodyMotion>();
      r.motion->awake = &awake;
      r.motion->record = index;
      r.motion->object = r.object.get();
      r.Rigid()->setMotionState(r.motion.get());
    } else {
      r.Rigid()->setMotionState(nullptr);
    }
    world.addRigidBody(r.Rigid(), group, -1);
  } else {
    world.addCollisionObject(r.object.get(), group, -1);
  }
  r.inWorld = true;
}

Rigidbody* PhysicsWorld::Impl::FindBody(const Collider& c) const {
  // Walks up from the collider's own object, so the nearest body wins. A body that is not
  // registered with this world is passed over, and the collider then belongs to the next one
  // above, or to none.
  for (const GameObject* g = c.GetGameObject(); g; g = g->Parent()) {
    for (const auto& comp : g->Components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->registered_ && rb->world_ == &owner) return rb;
    }
  }
  return nullptr;
}

// Takes in every collider below the body, even those under a nested body; FindBody settles in
// Rehome which body each belongs to. The dirty check keeps a slot from being queued twice by this.
void PhysicsWorld::Impl::MarkSubtreeDirty(const Rigidbody& rb) {
  std::vector<Collider*>& colliders = colliderScratch;
  colliders.clear();
  rb.GetGameObject()->GetComponentsInChildren(colliders, false);
  for (Collider* c : colliders) {
    if (c->slot_ < 0 || c->world_ != &owner) continue;
    ColliderSlot& slot = slots[static_cast<std::size_t>(c->slot_)];
    if (!slot.dirty) {
      slot.dirty = true;
      dirtySlots.push_back(c->slot_);
    }
  }
}

// Turns queued changes into simulation objects in a fixed order: bodies get records, dirty slots
// are assigned to records, dirty records are rebuilt, and riders are listed last. Each stage reads
// what the one before wrote.
void PhysicsWorld::Impl::Flush() {
  if (!structureDirty) return;
  structureDirty = false;
  // Bodies first, so that colliders find them.
  // Swapped with lists of the world's own, so that both keep their room.
  std::vector<Rigidbody*>& bodies = flushBodies;
  bodies.clear();
  bodies.swap(pendingBodies);
  for (Rigidbody* rb : bodies) {
    // A body may have been disabled while it waited, or be queued twice; either way there is no
    // record to make.
    if (!rb->registered_ || rb->record_ >= 0) continue;
    const int r = NewRecord(SimRecord::Kind::Body);
    records[static_cast<std::size_t>(r)].body = rb;
    records[static_cast<std::size_t>(r)].dirty = true;
    rb->record_ = r;
    MarkSubtreeDirty(*rb);
  }
  std::vector<int>& dirty = flushSlots;
  dirty.clear();
  // Taken after the loop over bodies, because MarkSubtreeDirty adds slots there; an earlier swap
  // would leave those for a later flush.
  dirty.swap(dirtySlots);
  for (int s : dirty) {
    const ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
    // A slot freed and reused before the flush can be listed twice. Rehome clears the flag, so the
    // second entry does nothing.
    if (slot.collider && slot.dirty) Rehome(s);
  }
  for (std::size_t r = 0; r < records.size(); ++r)
    if (records[r].kind != SimRecord::Kind::Free && records[r].dirty) Rebuild(static_cast<int>(r));
  FindRiders();
}

void PhysicsWorld::Impl::FindRiders() {
  // Rebuilt from nothing because record indices are reused: an old entry could name a record that
  // now holds something else.
  for (SimRecord& r : records) r.riders.clear();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const SimRecord& t = records[i];
    if (t.kind != SimRecord::Kind::Trigger || !t.body || t.body->record_ < 0) continue;
    records[static_cast<std::size_t>(t.body->record_)].riders.push_back(static_cast<int>(i));
  }
}

// Moves one slot to the record it belongs in. A solid collider under a body joins that body's
// record; a solid one without a body, and any trigger, gets a record of its own. So when a
// Rigidbody appears above a wall collider, its static record is removed and freed and the slot is
// appended to the body's list.
void PhysicsWorld::Impl::Rehome(int s) {
  ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
  slot.dirty = false;
  Collider& c = *slot.collider;
  Rigidbody* rb = FindBody(c);
  slot.trigger = c.IsTrigger();
  const SimRecord::Kind want =
      slot.trigger ? SimRecord::Kind::Trigger : (rb ? SimRecord::Kind::Body : SimRecord::Kind::Static);
  const int bodyRecord = rb ? rb->record_ : -1;
  if (slot.record >= 0) {
    SimRecord& cur = records[static_cast<std::size_t>(slot.record)];
    // Still on the same body: the membership stands, but the shape or its place may have changed,
    // so the record is rebuilt.
    if (want == SimRecord::Kind::Body && slot.record == bodyRecord) {
      cur.dirty = true;
      return;
    }
    if (want != SimRecord::Kind::Body && cur.kind == want) {
      cur.body = want == SimRecord::Kind::Trigger ? rb : nullptr;
      cur.dirty = true;
      return;
    }
    // A body's record outlives the loss of a collider and is merely rebuilt. Static and trigger
    // records hold a single collider and go with it.
    if (cur.kind == SimRecord::Kind::Body) {
      std::erase(cur.colliders, s);
      std::erase(cur.foreign, s);
      cur.dirty = true;
    } else {
      RemoveFromWorld(cur);
      FreeRecord(slot.record);
    }
    slot.record = -1;
    slot.child = -1;
  }
  if (want == SimRecord::Kind::Body) {
    // The index is valid here because Flush gives each waiting body its record before any slot is
    // rehomed.
    SimRecord& b = records[static_cast<std::size_t>(bodyRecord)];
    b.colliders.push_back(s);
    if (c.GetGameObject() != rb->GetGameObject()) b.foreign.push_back(s);
    b.dirty = true;
    slot.record = bodyRecord;
  } else {
    const int r = NewRecord(want);
    // Looked up after NewRecord, which may grow the vector and move the records.
    SimRecord& own = records[static_cast<std::size_t>(r)];
    own.colliders.push_back(s);
    own.body = want == SimRecord::Kind::Trigger ? rb : nullptr;
    own.dirty = true;
    slots[static_cast<std::size_t>(s)].record = r;
  }
}

void PhysicsWorld::Impl::Rebuild(int index) {
  SimRecord& r = records[static_cast<std::size_t>(index)];
  r.dirty = false;
  // Out of the world before anything changes. Bullet sorts objects by group and flags when they
  // are added, and SweepingWorld counts compounds by the shape a body has when it is added and
  // when it is removed, so a swap in place would upset that count.
  RemoveFromWorld(r);
  // Done before the lists are trimmed, so that bodies resting on a collider that has since left
  // this record wake too.
  for (int s : r.colliders) WakeTouching(s);
  std::erase_if(r.colliders, [&](int s) { return slots[static_cast<std::size_t>(s)].record != index; });
  std::erase_if(r.foreign, [&](int s) { return slots[static_cast<std::size_t>(s)].record != index; });
  if (r.kind != SimRecord::Kind::Body && r.colliders.empty()) {
    FreeRecord(index);
    return;
  }
  // The old shapes stay alive until the object points at the new one.
  std::unique_ptr<btCollisionShape> oldShape = std::move(r.shape);
  std::vector<std::unique_ptr<btCollisionShape>> oldParts = std::move(r.parts);
  r.parts.clear();
  r.compound = false;
  r.noShape = false;

  if (r.kind == SimRecord::Kind::Body) {
    Rigidbody& rb = *r.body;
    const btTransform pose = BodyPose(rb);
    r.layer = rb.GetGameObject()->Layer();
    r.offset = r.offsetInverse = btTransform::getIdentity();
    // A body without solid colliders still needs a shape for Bullet to give it inertia and move
    // it. The small sphere does that, and noShape makes Pairs refuse every contact with it.
    if (r.colliders.empty()) {
      r.shape = std::make_unique<btSphereShape>(0.05f);
      r.noShape = true;
    } else if (r.colliders.size() == 1) {
      ColliderSlot& slot = slots[static_cast<std::size_t>(r.colliders[0])];
      slot.scale = slot.collider->GetTransform()->LossyScale();
      slot.child = -1;
      r.shape = MakeShape(*slot.collider, slot.scale);
      // A lone shape is used directly, with the simulated body centred on it, and the offset leads
      // from the object's pose to the shape's. Body at (0, 1, 0) and collider centre at (0, 1.5,
      // 0), both unrotated, give an offset of (0, 0.5, 0).
      r.offset = pose.inverse() * ShapeWorldPose(*slot.collider);
      r.offsetInverse = r.offset.inverse();
    } else {
      // Bullet's tree over the children is built only above eight parts. Child i belongs to
      // r.colliders[i], and slot.child records that, so the list must not be reordered without a
      // rebuild.
      auto compound = std::make_unique<btCompoundShape>(r.colliders.size() > 8, static_cast<int>(r.colliders.size()));
      const btTransform inverse = pose.inverse();
      for (std::size_t i = 0; i < r.colliders.size(); ++i) {
        ColliderSlot& slot = slots[static_cast<std::size_t>(r.colliders[i])];
        slot.scale = slot.collider->GetTransform()->LossyScale();
        slot.child = static_cast<int>(i);
        r.parts.push_back(MakeShape(*slot.collider, slot.scale));
        compound->addChildShape(inverse * ShapeWorldPose(*slot.collider), r.parts.back().get());
      }
      r.shape = std::move(compound);
      r.compound = true;
    }
    const bool created = !r.object;
    const btTransform simPose = r.SimPose(pose);
    if (created) {
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, r.shape.get());
      info.m_startWorldTransform = simPose;
      r.object = NewBody(info);
    } else {
      r.object->setCollisionShape(r.shape.get());
      r.object->setWorldTransform(simPose);
      // Bullet works out a kinematic body's velocity from the gap between this transform and the
      // current one. Left behind, it would turn a rebuild into a sudden push.
      r.object->setInterpolationWorldTransform(simPose);
    }
    ApplyBodySettings(r, created);
  } else {
    ColliderSlot& slot = slots[static_cast<std::size_t>(r.colliders[0])];
    const Collider& c = *slot.collider;
    slot.scale = c.GetTransform()->LossyScale();
    slot.child = -1;
    r.layer = c.GetGameObject()->Layer();
    r.shape = MakeShape(c, slot.scale);
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    // The pose is the shape's own, so static and trigger objects need no offset between object and
    // shape.
    r.object->setWorldTransform(ShapeWorldPose(c));
    // A riding trigger's place on its body, so that it follows the body without its transforms.
    if (r.kind == SimRecord::Kind::Trigger && r.body) r.offset = BodyPose(*r.body).inverse() * ShapeWorldPose(c);
    r.object->setFriction(c.Friction());
    r.object->setRestitution(c.Bounciness());
    // Flags are cleared first because the object survives rebuilds, and a trigger may have gained
    // or lost its body since the last one.
    int flags =
        r.object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (r.kind == SimRecord::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= (r.kind == SimRecord::Kind::Trigger && r.body) ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                            : btCollisionObject::CF_STATIC_OBJECT;
    r.object->setCollisionFlags(flags);
    // A trigger riding a body looks every step; static things sleep and are looked at by others.
    if (r.kind == SimRecord::Kind::Trigger && r.body) {
      r.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      r.object->forceActivationState(ISLAND_SLEEPING);
    }
  }
  if (r.kind == SimRecord::Kind::Body) {
    r.written = r.ObjectPose();
    r.prePosition = r.written.getOrigin();
  }
  AddToWorld(index);
  // Must follow the forced sleep above, which would otherwise undo it. Bodies and riding triggers
  // need no such wake, as they were activated already.
  if (r.kind != SimRecord::Kind::Body && !(r.kind == SimRecord::Kind::Trigger && r.body)) WakeStatic(index);
}

void PhysicsWorld::Impl::ApplyBodySettings(SimRecord& r, bool created) {
  const Rigidbody& rb = *r.body;
  btRigidBody* b = r.Rigid();
  const bool kinematic = rb.IsKinematic();
  r.dynamic = !kinematic;
  // Bullet takes a mass of 0 to mean immovable, so a dynamic body is kept at 0.0001 or more.
  const float mass = kinematic ? 0.0f : std::max(rb.Mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) r.shape->calculateLocalInertia(mass, inertia);
  b->setMassProps(mass, inertia);
  b->updateInertiaTensor();
  // Read after setMassProps, which marks a body of mass 0 as static. That mark has to go from a
  // kinematic body, or Bullet would leave it out of its list of non-static bodies.
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(flags);
  if (kinematic) {
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // A body that was kinematic until now still has deactivation disabled, and activate does not
    // override that state; without this it could never fall asleep.
    if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    b->activate(true);
  }
  b->setLinearFactor(LinearFactor(rb));
  b->setAngularFactor(AngularFactor(rb));
  // Bullet multiplies velocity by (1 - damping)^dt, so this form leaves exp(-drag * dt) of it
  // whatever the step length. Drag 1 gives a damping of about 0.632, and about 0.368 of the speed
  // is left after one second.
  b->setDamping(std::clamp(1.0f - std::exp(-rb.Drag()), 0.0f, 1.0f),
                std::clamp(1.0f - std::exp(-rb.AngularDrag()), 0.0f, 1.0f));
  if (rb.UseGravity()) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(ToBt(gravity));
  } else {
    // Without the flag, addRigidBody would give the body the world's gravity again when Rebuild
    // puts it back.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  // A Bullet body has one friction and one bounciness for its whole shape, so the first collider
  // in the list decides for all.
  const Collider* first = r.colliders.empty() ? nullptr : slots[static_cast<std::size_t>(r.colliders[0])].collider;
  b->setFriction(first ? first->Friction() : 0.6f);
  b->setRestitution(first ? first->Bounciness() : 0.0f);
  b->setSleepingThresholds(0.3f, 0.4f);
  // Swept collision for fast dynamic bodies, so pushed bars do not tunnel through walls. A compound
  // is swept part by part, from when its smallest part moves fast enough.
  if (!kinematic && !r.noShape) {
    // With parts whose smallest extents are 1.0 and 0.2, the 0.2 sets the threshold. SweepPart
    // then tests each part against its own extent, so the larger one is not swept needlessly.
    btScalar smallest = SweepingWorld::SmallestExtent(*r.shape);
    if (r.compound)
      for (const auto& part : r.parts) smallest = std::min(smallest, SweepingWorld::SmallestExtent(*part));
    b->setCcdMotionThreshold(SweepingWorld::kMotionThreshold * smallest);
    b->setCcdSweptSphereRadius(SweepingWorld::kSphereRadius * smallest);
  } else {
    b->setCcdMotionThreshold(0);
  }
  if (created) {
    // Velocities set before the body existed are applied once, masked by the factors so that
    // frozen axes start at rest. A dynamic body that is merely rebuilt keeps the velocity it has.
    b->setLinearVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(rb.pendingVelocity_) * b->getLinearFactor());
    b->setAngularVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(rb.pendingAngularVelocity_) * b->getAngularFactor());
  } else if (kinematic) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::WakeStatic(int index) {
  SimRecord& r = records[static_cast<std::size_t>(index)];
  // Bullet skips a pair when both objects are inactive, so a sleeping body would not notice a
  // static one arriving beside it.
  if (!r.object) return;
  // For one step, so that sleeping neighbours see it arrive or move.
  r.object->forceActivationState(ACTIVE_TAG);
  wokenStatics.push_back(index);
}

void PhysicsWorld::Impl::WakeTouching(int s) {
  // Triggers hold nothing up, so neither a trigger slot nor a trigger contact wakes anyone. For
  // the rest, the contact key holds both slots: with s = 4 and a key of 4 and 9, the body of slot
  // 9 is woken.
  if (slots[static_cast<std::size_t>(s)].trigger) return;
  tracker.ForEachOf(s, [&](const ContactTracker::Entry& e) {
    if (e.trigger) return;
    const int low = ContactTracker::Low(e.key), high = ContactTracker::High(e.key);
    const int r = slots[static_cast<std::size_t>(low == s ? high : low)].record;
    if (r < 0) return;
    SimRecord& other = records[static_cast<std::size_t>(r)];
    if (other.kind == SimRecord::Kind::Body && other.dynamic && other.object) other.object->activate(true);
  });
}

void PhysicsWorld::Impl::EndContacts(int s) {
  // Whatever rested on it must notice it is gone.
  WakeTouching(s);
  // Exits may destroy more and end their contacts in turn: each depth has lists of its own.
  if (endDepth == endScratch.size()) endScratch.emplace_back();
  EndScratch& scratch = endScratch[endDepth];
  std::vector<ContactTracker::Entry>& exits = scratch.exits;
  std::vector<PendingPair>& pairs = scratch.pairs;
  exits.clear();
  pairs.clear();
  tracker.RemoveSlot(s, exits);
  if (exits.empty()) return;
  // Raises the depth while exits are delivered, and lowers it however the function is left. The
  // outer call works on lists 0; if a handler destroys another collider, the nested call uses
  // lists 1 and the outer loop's pairs stay intact.
  struct Depth {
    std::size_t& depth;
    ~Depth() { --depth; }
  } depth{++endDepth};
  // Both sides of each exit are described before the first is delivered, since a handler may
  // destroy objects that later pairs refer to.
  for (const ContactTracker::Entry& e : exits) {
    PendingPair p{e.key, false, e.trigger, {}, {}};
    p.a = MakeCollision(ContactTracker::Low(e.key), ContactTracker::High(e.key));
    p.b = MakeCollision(ContactTracker::High(e.key), ContactTracker::Low(e.key));
    pairs.push_back(p);
  }
  for (const PendingPair& p : pairs) DeliverPair(p);
}

// Decides whether two records may touch at all. Only the row of a's layer is read, so the layer
// table must be symmetric for the answer not to depend on the order. Triggers need a body on at
// least one side; solids need a dynamic one, so kinematic bodies ignore each other and static
// things.
bool PhysicsWorld::Impl::Pairs(int ia, int ib) const {
  if (ia < 0 || ib < 0) return false;
  const SimRecord& a = records[static_cast<std::size_t>(ia)];
  const SimRecord& b = records[static_cast<std::size_t>(ib)];
  if (a.noShape || b.noShape) return false;
  if (!(layerMasks[a.layer] & (1u << b.layer))) return false;
  if (a.body && a.body == b.body) return false;  // a body and its own triggers
  if (a.kind == SimRecord::Kind::Trigger || b.kind == SimRecord::Kind::Trigger) return a.body || b.body;
  return a.dynamic || b.dynamic;
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  return impl->Pairs(a->getUserIndex(), b->getUserIndex());
}

// [SECTION] shapes

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const Collider& c, const glm::vec3& scale) const {
  const ColliderGeometry g = c.Geometry();
  const glm::vec3 s = glm::abs(scale);
  constexpr float kMin = 1e-3f;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      // Sizes and scales count by magnitude, and each half extent is at least 0.001, so a flat or
      // mirrored box still has volume.
      const glm::vec3 half = glm::max(glm::abs(g.size) * 0.5f * s, glm::vec3(kMin));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps the margin inside the box. A quarter of the thinnest half extent stops it
      // from swallowing a thin one: half 0.5 keeps 0.04, half 0.02 gets 0.005.
      box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.25f));
      return box;
    }
    case ColliderGeometry::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), kMin));
    case ColliderGeometry::Kind::Capsule: {
      const int axis = g.direction;
      const float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      const float radius = std::max(std::abs(g.radius) * radial, kMin);
      // Bullet's capsule height leaves out the caps. Height 2 and radius 0.5 unscaled give a
      // cylinder of 1; doubled in x only, along y, the radius becomes 1 and the cylinder 0, which
      // is a sphere.
      const float cylinder = std::max(std::abs(g.height) * s[axis] - 2 * radius, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(kMin);
}

// Carries no scale, since Bullet's transforms hold rotation and position alone; the scale goes
// into the dimensions in MakeShape.
btTransform PhysicsWorld::Impl::ShapeWorldPose(const Collider& c) const {
  const Transform* t = c.GetTransform();
  return btTransform(ToBt(t->Rotation()), ToBt(t->TransformPoint(c.Center())));
}

// The pose of the object itself, without any collider centre; Rebuild measures shape offsets from
// it.
btTransform PhysicsWorld::Impl::BodyPose(const Rigidbody& rb) const {
  const Transform* t = rb.GetTransform();
  return btTransform(ToBt(t->Rotation()), ToBt(t->Position()));
}

}  // namespace engine
