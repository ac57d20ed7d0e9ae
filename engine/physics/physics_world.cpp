// PhysicsWorld on Bullet.
//   [SECTION] public face
//   [SECTION] structure: slots, records, flush
//   [SECTION] shapes
//   [SECTION] the step
//   [SECTION] contacts and reports
//   [SECTION] body access

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_allocator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Equal but for float rounding (of a pose taken through a parent's frame and back, say).
bool SamePose(const btTransform& a, const btTransform& b) {
  // A quaternion and its negative are the same rotation, so the smaller of the distances to `qb`
  // and to `-qb` is the one that counts. The position tolerance grows with the distance from the
  // origin, as float error does: about 1e-5 units near the origin, about 1e-3 at 100 units away.
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  const btScalar turn = std::min((qa - qb).length2(), (qa + qb).length2());
  return (a.getOrigin() - b.getOrigin()).length2() <= 1e-10f * (1 + a.getOrigin().length2()) && turn <= 1e-10f;
}

// Compares each axis relative to the size of `a`: at a scale of 1 a difference up to 2e-5 passes.
// The sign counts, so a mirrored scale is a different one. A difference here costs a Rebuild,
// because the scale is baked into the shape.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= 1e-5f * (1 + std::abs(a.x)) && d.y <= 1e-5f * (1 + std::abs(a.y)) && d.z <= 1e-5f * (1 + std::abs(a.z));
}

// A frozen axis gets a factor of 0 and a free one 1. Bullet applies it to forces and impulses;
// velocities set directly are multiplied by it where they are set. SyncOut reads the zeros back to
// find the axes it has to pin.
btVector3 LinearFactor(const Rigidbody& rb) {
  const std::uint32_t c = rb.Constraints();
  return {(c & kFreezePositionX) ? 0.0f : 1.0f, (c & kFreezePositionY) ? 0.0f : 1.0f,
          (c & kFreezePositionZ) ? 0.0f : 1.0f};
}

// A maximum of zero or less freezes rotation altogether. SyncOut's speed limit divides by the
// current speed and runs for a positive maximum only, so this case has to be settled here.
btVector3 AngularFactor(const Rigidbody& rb) {
  if (rb.MaxAngularVelocity() <= 0) return {0, 0, 0};
  const std::uint32_t c = rb.Constraints();
  return {(c & kFreezeRotationX) ? 0.0f : 1.0f, (c & kFreezeRotationY) ? 0.0f : 1.0f,
          (c & kFreezeRotationZ) ? 0.0f : 1.0f};
}

// An index of `items` to use: a freed one if there is one, else a new one at the end.
template <class T>
int Take(std::vector<T>& items, std::vector<int>& freed) {
  // A reused item comes back with its old contents, so the caller has to reset it. Growing the
  // list may move its items: take references into `items` after this call, not before it.
  if (freed.empty()) {
    items.emplace_back();
    return static_cast<int>(items.size()) - 1;
  }
  const int i = freed.back();
  freed.pop_back();
  return i;
}

template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  GuardedCall(what, c, std::forward<F>(f));
}

}  // namespace

// [SECTION] public face

PhysicsWorld::PhysicsWorld() : impl_((InstallBulletAllocator(), std::make_unique<Impl>(*this))) {}
// Defined here, where Impl is a complete type, which destroying the pointer to it needs.
PhysicsWorld::~PhysicsWorld() = default;

// Makes the scene's world on first use and returns the same one from then on. The scene is filled
// in after construction; SyncLayers copes with a world that has none.
PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  if (PhysicsWorld* w = scene.GetService<PhysicsWorld>()) return *w;
  PhysicsWorld* w = scene.AddService(std::make_unique<PhysicsWorld>());
  w->impl_->scene = &scene;
  return *w;
}

// Attaching to the same loop again changes nothing, so the handlers are added once. A second loop
// is refused with an error and the caller gets the world as it was, still stepped by the first:
// two loops would advance it twice.
PhysicsWorld& PhysicsWorld::Attach(Scene& scene, FrameLoop& loop) {
  PhysicsWorld& w = Of(scene);
  if (w.impl_->loop == &loop) return w;
  if (w.impl_->loop) {
    Log::Error("PhysicsWorld: the scene's world is already stepped by another frame loop");
    return w;
  }
  w.impl_->loop = &loop;
  std::weak_ptr<Impl::Link> weak = w.impl_->link;
  // The handlers hold a weak pointer to the link, not the world itself. The link goes with Impl,
  // whose destructor also clears its `world`, so a loop that outlives the world finds nothing to
  // call.
  loop.OnPhysicsStep.Add(Delegate<void(float)>::Lambda(w.impl_->link.get(), 0, [weak](float dt) {
    if (auto link = weak.lock())
      if (link->world) link->world->Step(dt);
  }));
  // Drawn between the last two steps: one step behind, so that every frame has both ends.
  const Time* time = &scene.GetTime();
  loop.OnPhysicsStepsDone.Add(Delegate<void()>::Lambda(w.impl_->link.get(), 1, [weak, time] {
    auto link = weak.lock();
    if (!link || !link->world) return;
    const double step = time->FixedDeltaTime();
    // How far the frame has run past the last fixed step. With a step of 0.02, a fixed time of
    // 1.00 and a frame time of 1.013 this is 0.013, so bodies are drawn 0.65 of the way from the
    // previous step's pose to the last one. The clamp holds the blend between those two ends.
    const double ahead = time->FrameTimeSinceStart() - time->FixedTime();
    link->world->impl_->PoseForDrawing(static_cast<float>(std::clamp(ahead / step, 0.0, 1.0)));
  }));
  return w;
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

glm::vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

// Bullet's own setGravity passes the new value on to the bodies that are awake. The loop also
// reaches the sleeping ones, which would otherwise fall with the old gravity once woken. It wakes
// none of them, and bodies that opted out of gravity keep their zero.
void PhysicsWorld::SetGravity(const glm::vec3& g) {
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  for (SimRecord& r : impl_->records) {
    if (r.kind != SimRecord::Kind::Body || !r.object || !r.dynamic || !r.body->UseGravity()) continue;
    r.Rigid()->setGravity(ToBt(g));
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error(fmt::format("IgnoreLayerCollision: layers are 0..31, got {} and {}", a, b));
    return;
  }
  // Returning when nothing changes saves refreshing the pairs of every object in the world.
  if (GetIgnoreLayerCollision(a, b) == ignore) return;
  if (ignore) {
    // Both halves of the matrix change together, because Pairs tests one direction only. For
    // layers 3 and 5, bit 5 of mask 3 and bit 3 of mask 5 are cleared; for a layer against itself
    // both lines touch the same bit.
    impl_->layerMasks[a] &= ~(1u << b);
    impl_->layerMasks[b] &= ~(1u << a);
  } else {
    impl_->layerMasks[a] |= 1u << b;
    impl_->layerMasks[b] |= 1u << a;
  }
  // Existing pairs were admitted under the old matrix.
  for (SimRecord& r : impl_->records)
    if (r.inWorld) impl_->world.refreshBroadphaseProxy(r.object.get());
}

// A layer outside 0..31 counts as not ignored. The range test also keeps the shift and the array
// index valid.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->layerMasks[a] & (1u << b)) == 0;
}

float PhysicsWorld::ContactDistance() const { return impl_->contactDistance; }
// Contact points up to this far apart count as touching. A negative value becomes 0, which leaves
// the points that meet or overlap.
void PhysicsWorld::SetContactDistance(float d) { impl_->contactDistance = d < 0 ? 0 : d; }

// Prepares for this many more bodies and colliders than are in use now, so that adding them, and
// the steps after, find their lists already grown. Negative counts are taken as 0. It adds spare
// entries and room but puts nothing into the world.
void PhysicsWorld::Reserve(int bodies, int colliders) {
  Impl& w = *impl_;
  const auto more = [](auto& items, std::vector<int>& freed, std::size_t count) {
    // Entries in use; the loop below adds spares until `count` are free. With 10 items of which 4
    // are free and a count of 6, 6 are in use, so the list grows to 12 and 6 lie free. The free
    // list gets room for the used ones too, so that giving them back later does not allocate.
    const std::size_t used = items.size() - freed.size();
    items.reserve(used + count);
    freed.reserve(used + count);
    while (items.size() - used < count) {
      freed.insert(freed.begin(), static_cast<int>(items.size()));  // the existing free ones go first
      items.emplace_back();
    }
  };
  const std::size_t b = static_cast<std::size_t>(std::max(bodies, 0));
  const std::size_t c = static_cast<std::size_t>(std::max(colliders, 0));
  more(w.slots, w.freeSlots, c);
  more(w.records, w.freeRecords, b + c);
  more(w.followed, w.freeFollowed, b + c);
  // Whatever an entry is taken for next, it has room for it.
  for (Impl::Followed& f : w.followed) {
    f.slots.reserve(std::max<std::size_t>(f.slots.capacity(), 2));
    f.bodies.reserve(std::max<std::size_t>(f.bodies.capacity(), 1));
  }
  for (SimRecord& r : w.records) {
    r.colliders.reserve(std::max<std::size_t>(r.colliders.capacity(), 1));
    // AddToWorld would otherwise allocate the motion state when the body first becomes dynamic.
    // Recycle keeps it with the record, so one made here serves each body that takes the record
    // later.
    if (!r.motion) r.motion = std::make_unique<BodyMotion>();
  }
  const std::size_t all = w.slots.size();
  for (auto* list : {&w.pendingBodies, &w.flushBodies}) list->reserve(w.records.size());
  for (auto* list :
       {&w.dirtySlots, &w.flushSlots, &w.wokenStatics, &w.changedFollowed, &w.moveQueue, &w.lentRecords, &w.awake})
    list->reserve(all);
  w.colliderScratch.reserve(all);
  w.clearChanged.reserve(all);
  w.moved.reserve(w.records.size());
  // Contacts: a few for each collider at once.
  w.processed.reserve(4 * all);
  w.lookedRecords.reserve(w.records.size());
  w.predictivePairs.reserve(4 * all);
  w.ended.reserve(4 * all);
  w.pushNormals.reserve(8 * all);
  w.pending.reserve(4 * all);
  w.events.reserve(4 * all);
  w.tracker.Reserve(4 * all, all);
  w.checkKeys.reserve(8 * all);
  // The lists for the outermost EndContacts. Deeper levels, reached when an exit callback removes
  // further colliders, are added when they first occur.
  if (w.endScratch.empty()) w.endScratch.emplace_back();
  w.endScratch.front().exits.reserve(64);
  w.endScratch.front().pairs.reserve(64);
}

// A registered body either waits in `pendingBodies` or has a record, since Flush empties the one
// while filling the other, so adding the two counts no body twice.
int PhysicsWorld::BodyCount() const {
  return static_cast<int>(std::count_if(impl_->records.begin(), impl_->records.end(),
                                        [](const SimRecord& r) { return r.kind == SimRecord::Kind::Body; }) +
                          static_cast<std::ptrdiff_t>(impl_->pendingBodies.size()));
}

// RemoveCollider resets the slot it frees, so a slot with a collider is one in use.
int PhysicsWorld::ColliderCount() const {
  return static_cast<int>(std::count_if(impl_->slots.begin(), impl_->slots.end(),
                                        [](const ColliderSlot& s) { return s.collider != nullptr; }));
}

int PhysicsWorld::TouchingPairCount() const { return static_cast<int>(impl_->tracker.ReportedCount()); }
std::int64_t PhysicsWorld::StepCount() const { return impl_->stepCount; }

// A slot of -1 means not registered, which makes a second call harmless. Bullet hears nothing yet:
// the new slot is dirty, and the next Flush finds its record and builds the shape.
void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_ >= 0) return;
  c.slot_ = impl_->NewSlot(c);
  impl_->FollowSlot(c.slot_);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  const int s = c.slot_;
  if (s < 0) return;
  // Exits are delivered while the slot and its record still describe the collider, because the
  // reports are built from them. Game callbacks run inside this call.
  impl_->EndContacts(s);
  // Taken after the exits: their callbacks can add colliders, which may move `slots`.
  ColliderSlot& slot = impl_->slots[static_cast<std::size_t>(s)];
  const int r = slot.record;
  if (r >= 0) {
    SimRecord& rec = impl_->records[static_cast<std::size_t>(r)];
    // A body shares one shape among its colliders, so it is marked for rebuilding at the next
    // Flush and keeps the old shape until then. A static collider or a trigger has a record of its
    // own, which can go at once.
    if (rec.kind == SimRecord::Kind::Body) {
      std::erase(rec.colliders, s);
      std::erase(rec.foreign, s);
      rec.dirty = true;
      impl_->SetStructureDirty();
    } else {
      impl_->RemoveFromWorld(rec);
      impl_->FreeRecord(r);
    }
  }
  // Must come before the slot is reset, since it finds the followed transform through the slot.
  impl_->UnfollowSlot(s);
  slot = ColliderSlot{};
  impl_->freeSlots.push_back(s);
  c.slot_ = -1;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  const int s = c.slot_;
  if (s < 0) return;
  // A trigger and a solid collider report different things: contacts under the old kind end.
  if (impl_->slots[static_cast<std::size_t>(s)].trigger != c.IsTrigger()) impl_->EndContacts(s);
  // Looked up only now, because the exits just delivered may have added colliders and moved
  // `slots`. The flag and the list go together: a slot already marked is already queued.
  ColliderSlot& slot = impl_->slots[static_cast<std::size_t>(s)];
  if (!slot.dirty) {
    slot.dirty = true;
    impl_->dirtySlots.push_back(s);
  }
  impl_->SetStructureDirty();
}

// The body waits in `pendingBodies` until the next Flush gives it a record. Velocities set before
// that are kept on the Rigidbody and handed to Bullet when the object is created.
void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.registered_) return;
  rb.registered_ = true;
  impl_->FollowBody(rb);
  impl_->pendingBodies.push_back(&rb);
  impl_->SetStructureDirty();
}

// Undoes AddBody whether or not a Flush came between. The body is taken off the pending list by
// pointer, so that the next Flush cannot reach it after it is gone.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  if (!rb.registered_) return;
  rb.registered_ = false;
  impl_->UnfollowBody(rb);
  std::erase(impl_->pendingBodies, &rb);
  const int r = rb.record_;
  rb.record_ = -1;
  if (r < 0) return;
  SimRecord& rec = impl_->records[static_cast<std::size_t>(r)];
  // Bullet's object is about to be destroyed. Its velocities are kept on the Rigidbody, so that
  // registering it again goes on with the motion it had; ApplyBodySettings hands them to the new
  // object.
  if (rec.object) {
    rb.pendingVelocity_ = ToGlm(rec.Rigid()->getLinearVelocity());
    rb.pendingAngularVelocity_ = ToGlm(rec.Rigid()->getAngularVelocity());
  }
  // Its colliders stay; they become static or join an enclosing body at the next flush.
  for (int s : rec.colliders) {
    ColliderSlot& slot = impl_->slots[static_cast<std::size_t>(s)];
    slot.record = -1;
    slot.child = -1;
    if (!slot.dirty) {
      slot.dirty = true;
      impl_->dirtySlots.push_back(s);
    }
  }
  // The colliders were detached above, because freeing the record clears its list. No contact is
  // ended here: the tracker knows pairs by collider slot, and the slots stay valid when the body's
  // record goes.
  impl_->RemoveFromWorld(rec);
  impl_->FreeRecord(r);
  // Trigger records hold a plain pointer to the body they ride, which must not outlast it. Their
  // colliders are marked dirty, so that the next Flush looks for another enclosing body or leaves
  // them standing on their own.
  for (std::size_t i = 0; i < impl_->records.size(); ++i) {
    SimRecord& t = impl_->records[i];
    if (t.kind != SimRecord::Kind::Trigger || t.body != &rb) continue;
    t.body = nullptr;
    for (int s : t.colliders) {
      ColliderSlot& slot = impl_->slots[static_cast<std::size_t>(s)];
      if (!slot.dirty) {
        slot.dirty = true;
        impl_->dirtySlots.push_back(s);
      }
    }
  }
  impl_->SetStructureDirty();
}

// A body without a record needs no mark: its settings are read when the next Flush builds it.
void PhysicsWorld::BodyChanged(Rigidbody& rb) {
  if (rb.record_ < 0) return;
  impl_->records[static_cast<std::size_t>(rb.record_)].dirty = true;
  impl_->SetStructureDirty();
}

// [SECTION] structure: slots, records, flush

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  // With a filter callback installed, Bullet no longer compares groups and masks itself. Pairs
  // decides alone, which is why objects are added with a mask that admits everything.
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.impl = this;
  dispatcher.setNearCallback(&Impl::NearCallback);
  // The pair cache calls this hook when it drops a pair. That is how CollectContacts learns of
  // contacts that ended because two bounds parted, which no narrow phase would tell it.
  pairEnds.impl = this;
  world.getPairCache()->setInternalGhostPairCallback(&pairEnds);
  world.setGravity(ToBt(gravity));
  // Asleep and static objects keep their bounds; moved ones are updated one by one.
  world.setForceUpdateAllAabbs(false);
  // At the start every layer meets every other, itself included.
  for (std::uint32_t& m : layerMasks) m = ~0u;
  link = std::make_shared<Link>();
  link->world = &owner;
}

PhysicsWorld::Impl::~Impl() {
  // First of all, so that the frame loop's handlers, which look through the link, find no world to
  // step.
  link->world = nullptr;
  for (SimRecord& r : records) RemoveFromWorld(r);
  // Unhooked before the members are torn down, so that the pair cache cannot call into `pairEnds`
  // from its own destruction. It stays in place until the objects are out, since removing them
  // drops pairs.
  world.getPairCache()->setInternalGhostPairCallback(nullptr);
  // Only a world that goes before its scene's objects still follows some.
  for (Followed& f : followed)
    if (f.transform) f.transform->SetWatcher(nullptr, -1);
}

// Called with the token given to the transform. The flag keeps an entry on the list once however
// often its transform moves between two steps; SyncIn lowers it again.
void PhysicsWorld::Impl::TransformChanged(int token) {
  Followed& f = followed[static_cast<std::size_t>(token)];
  if (f.queued) return;
  f.queued = true;
  changedFollowed.push_back(token);
}

// One entry serves a transform, shared by the colliders and bodies on it. A transform already
// watched by this world hands back its token. Taking an entry may move `followed`.
int PhysicsWorld::Impl::Follow(Transform* t) {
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
  // The entry stays while another collider or body on the same transform still needs it.
  if (!f.slots.empty() || !f.bodies.empty()) return;
  f.transform->SetWatcher(nullptr, -1);
  f.transform = nullptr;
  // The token may still be in `changedFollowed`. SyncIn passes over an entry without a transform;
  // if the entry was taken again meanwhile its token is listed twice, and the second visit finds
  // the changed flag already lowered.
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

// The slot may be a reused one, so it is reset whole before it is filled. It starts dirty and
// queued, since it has no record until Flush calls Rehome for it.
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

// May move `records`: a reference or pointer into it from before the call is no longer good, so
// callers look records up again by index.
int PhysicsWorld::Impl::NewRecord(SimRecord::Kind kind) {
  const int r = Take(records, freeRecords);
  Recycle(records[static_cast<std::size_t>(r)]);
  records[static_cast<std::size_t>(r)].kind = kind;
  return r;
}

// Starts a record over, keeping what it had allocated: adding and removing bodies in a running
// match allocates nothing once the lists have grown.
void PhysicsWorld::Impl::Recycle(SimRecord& r) {
  // The lists and the motion state are moved out, the record is replaced by a fresh one, and they
  // are put back, the lists emptied but with their room kept. Replacing the record destroys its
  // object and shapes.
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

// The record must be out of the Bullet world by now, because recycling destroys the object.
// RemoveFromWorld comes before this at each call.
void PhysicsWorld::Impl::FreeRecord(int r) {
  Recycle(records[static_cast<std::size_t>(r)]);
  freeRecords.push_back(r);
}

// Does nothing for a record that is not in the world, so callers need not check. Bullet drops the
// object's pairs on the way and PairEnds notes them by record index, which is how the next
// CollectContacts comes to look at the contacts again.
void PhysicsWorld::Impl::RemoveFromWorld(SimRecord& r) {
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
  // The group is the layer's bit, 8 for layer 3. The record's index goes onto the object before it
  // is added, because the pair filter, which may be asked during the adding, finds the records
  // through it.
  const int group = static_cast<int>(1u << r.layer);
  r.object->setUserIndex(index);
  if (r.kind == SimRecord::Kind::Body) {
    // Bullet reports the dynamic bodies it moved through their motion states.
    if (r.dynamic) {
      if (!r.motion) r.motion = std::make_unique<BodyMotion>();
      r.motion->awake = &awake;
      r.motion->record = index;
      r.motion->object = r.object.get();
      r.Rigid()->setMotionState(r.motion.get());
    } else {
      // A kinematic body has no motion state: Bullet would read its pose from one at each step, in
      // place of the pose ApplyMove or SyncBody gave the object.
      r.Rigid()->setMotionState(nullptr);
    }
    world.addRigidBody(r.Rigid(), group, -1);
  } else {
    world.addCollisionObject(r.object.get(), group, -1);
  }
  r.inWorld = true;
}

// Walks from the collider's own object up through its parents, so the nearest body wins. Bodies
// that are unregistered or belong to another world are passed over. Null means the collider stands
// alone.
Rigidbody* PhysicsWorld::Impl::FindBody(const Collider& c) const {
  for (const GameObject* g = c.GetGameObject(); g; g = g->Parent()) {
    for (const auto& comp : g->Components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->registered_ && rb->world_ == &owner) return rb;
    }
  }
  return nullptr;
}

// A new body may take over colliders on its object and below it, so their slots are queued for
// Rehome. One that lies under a nearer body is queued too, and Rehome finds it still belongs
// there.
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

// Brings records and Bullet objects in line with the components added, removed or changed since
// the last call. Step starts with it, and so do the body calls and Raycast, so a body added a
// moment ago can be used at once. Without changes it costs one test.
void PhysicsWorld::Impl::Flush() {
  if (!structureDirty) return;
  structureDirty = false;
  // Bodies first, so that colliders find them.
  // Swapped with lists of the world's own, so that both keep their room.
  std::vector<Rigidbody*>& bodies = flushBodies;
  bodies.clear();
  bodies.swap(pendingBodies);
  for (Rigidbody* rb : bodies) {
    // Passes over a body that already has a record, which must not get a second one.
    if (!rb->registered_ || rb->record_ >= 0) continue;
    const int r = NewRecord(SimRecord::Kind::Body);
    records[static_cast<std::size_t>(r)].body = rb;
    records[static_cast<std::size_t>(r)].dirty = true;
    rb->record_ = r;
    MarkSubtreeDirty(*rb);
  }
  std::vector<int>& dirty = flushSlots;
  dirty.clear();
  dirty.swap(dirtySlots);
  for (int s : dirty) {
    const ColliderSlot& slot = slots[static_cast<std::size_t>(s)];
    // An index can outlive its slot's collider, or be listed twice when a freed slot was taken
    // again. An empty slot is skipped, and Rehome lowers the flag, so the second mention does
    // nothing.
    if (slot.collider && slot.dirty) Rehome(s);
  }
  // Rebuilding waits until every collider has its home, so a body that gained ten colliders is
  // built once and not ten times.
  for (std::size_t r = 0; r < records.size(); ++r)
    if (records[r].kind != SimRecord::Kind::Free && records[r].dirty) Rebuild(static_cast<int>(r));
  FindRiders();
}

// Lists for each body the trigger records that ride it, from scratch, since records may have been
// freed or taken over in this Flush. SyncOut uses the lists to carry the triggers along without
// searching for them.
void PhysicsWorld::Impl::FindRiders() {
  for (SimRecord& r : records) r.riders.clear();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const SimRecord& t = records[i];
    if (t.kind != SimRecord::Kind::Trigger || !t.body || t.body->record_ < 0) continue;
    records[static_cast<std::size_t>(t.body->record_)].riders.push_back(static_cast<int>(i));
  }
}

// Decides which record a collider belongs to. A trigger gets a record of its own even under a
// body, and remembers the body. A solid collider under a body joins the body's record; one without
// a body gets a static record. Rehome only marks records dirty: building the Bullet objects is
// left to Rebuild.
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
    // Already in the right body: the collider itself changed, so the body's shape has to be made
    // again.
    if (want == SimRecord::Kind::Body && slot.record == bodyRecord) {
      cur.dirty = true;
      return;
    }
    // The same kind of stand-alone record is kept, with its object. Only the body a trigger rides
    // may have changed.
    if (want != SimRecord::Kind::Body && cur.kind == want) {
      cur.body = want == SimRecord::Kind::Trigger ? rb : nullptr;
      cur.dirty = true;
      return;
    }
    // Leaves the old home: a body loses one collider and is rebuilt, while a static or trigger
    // record has no other collider and goes entirely.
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
    SimRecord& b = records[static_cast<std::size_t>(bodyRecord)];
    b.colliders.push_back(s);
    // Colliders on objects below the body's own. They have transforms of their own, whose changed
    // flags SyncOut lowers when the body moves and carries them along.
    if (c.GetGameObject() != rb->GetGameObject()) b.foreign.push_back(s);
    b.dirty = true;
    slot.record = bodyRecord;
  } else {
    const int r = NewRecord(want);
    SimRecord& own = records[static_cast<std::size_t>(r)];
    own.colliders.push_back(s);
    own.body = want == SimRecord::Kind::Trigger ? rb : nullptr;
    own.dirty = true;
    slots[static_cast<std::size_t>(s)].record = r;
  }
}

// Makes the record's shape and settings anew from its components. The object leaves the world
// first and joins it again at the end, so that Bullet forms its pairs under the new shape, layer
// and flags.
void PhysicsWorld::Impl::Rebuild(int index) {
  SimRecord& r = records[static_cast<std::size_t>(index)];
  r.dirty = false;
  RemoveFromWorld(r);
  // Dynamic bodies resting on the old shape may be asleep and would hang in the air if the new one
  // is smaller or elsewhere.
  for (int s : r.colliders) WakeTouching(s);
  // A collider that was removed or has found another home no longer names this record in its slot.
  // A body may end up with none; a static or trigger record without its collider is freed.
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
    // The offset leads from the object's pose to the pose Bullet works with. It stays the identity
    // for an empty body and for a compound, whose parts carry their own places.
    r.offset = r.offsetInverse = btTransform::getIdentity();
    if (r.colliders.empty()) {
      // Bullet needs some shape for a body's mass and inertia, so one without colliders gets a
      // small sphere. `noShape` keeps it from pairing with anything and from being hit by rays.
      r.shape = std::make_unique<btSphereShape>(0.05f);
      r.noShape = true;
    } else if (r.colliders.size() == 1) {
      ColliderSlot& slot = slots[static_cast<std::size_t>(r.colliders[0])];
      slot.scale = slot.collider->GetTransform()->LossyScale();
      slot.child = -1;
      r.shape = MakeShape(*slot.collider, slot.scale);
      // A single collider is used directly, without a compound around it, so Bullet's body sits at
      // the collider's centre. With the object at (2,0,0), unrotated, and the centre at (2,1,0),
      // the offset is (0,1,0).
      r.offset = pose.inverse() * ShapeWorldPose(*slot.collider);
      r.offsetInverse = r.offset.inverse();
    } else {
      // The compound keeps a bounding tree of its parts from nine colliders up; for fewer, going
      // through them one by one is enough.
      auto compound = std::make_unique<btCompoundShape>(r.colliders.size() > 8, static_cast<int>(r.colliders.size()));
      const btTransform inverse = pose.inverse();
      for (std::size_t i = 0; i < r.colliders.size(); ++i) {
        ColliderSlot& slot = slots[static_cast<std::size_t>(r.colliders[i])];
        slot.scale = slot.collider->GetTransform()->LossyScale();
        // The part's number is its place in `colliders`. Contacts and rays name a part by this
        // number, and SlotOfChild leads from it back to the collider, so parts must be added in
        // list order.
        slot.child = static_cast<int>(i);
        r.parts.push_back(MakeShape(*slot.collider, slot.scale));
        compound->addChildShape(inverse * ShapeWorldPose(*slot.collider), r.parts.back().get());
      }
      r.shape = std::move(compound);
      r.compound = true;
    }
    // The object survives later rebuilds, and with it the body's velocity. Only the first build
    // takes the velocities waiting on the Rigidbody.
    const bool created = !r.object;
    const btTransform simPose = r.SimPose(pose);
    if (created) {
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, r.shape.get());
      info.m_startWorldTransform = simPose;
      r.object = std::make_unique<btRigidBody>(info);
    } else {
      r.object->setCollisionShape(r.shape.get());
      r.object->setWorldTransform(simPose);
      // Both poses are set: Bullet works out a kinematic body's velocity from the difference
      // between the two, and being put somewhere is not a motion.
      r.object->setInterpolationWorldTransform(simPose);
    }
    ApplyBodySettings(r, created);
  } else {
    // A static or trigger record holds exactly one collider, and its object's pose is that
    // collider's own.
    ColliderSlot& slot = slots[static_cast<std::size_t>(r.colliders[0])];
    const Collider& c = *slot.collider;
    slot.scale = c.GetTransform()->LossyScale();
    slot.child = -1;
    r.layer = c.GetGameObject()->Layer();
    r.shape = MakeShape(c, slot.scale);
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setWorldTransform(ShapeWorldPose(c));
    // A riding trigger's place on its body, so that it follows the body without its transforms.
    if (r.kind == SimRecord::Kind::Trigger && r.body) r.offset = BodyPose(*r.body).inverse() * ShapeWorldPose(c);
    r.object->setFriction(c.Friction());
    r.object->setRestitution(c.Bounciness());
    // The object may be a reused one, so the old flags are cleared before the new ones are chosen.
    // A trigger makes contacts but pushes nothing; one that rides a body is kinematic, since it
    // moves, and the rest are static.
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
    // The pose the next step starts from. Drawing blends from it and frozen axes return to it, so
    // a rebuilt body does not carry on from a place it had before.
    r.written = r.ObjectPose();
    r.prePosition = r.written.getOrigin();
  }
  AddToWorld(index);
  if (r.kind != SimRecord::Kind::Body && !(r.kind == SimRecord::Kind::Trigger && r.body)) WakeStatic(index);
}

// Puts the Rigidbody's settings onto the Bullet body. It runs while the body is out of the world
// and its shape is already set, since the inertia and the sweep sizes come from the shape.
void PhysicsWorld::Impl::ApplyBodySettings(SimRecord& r, bool created) {
  const Rigidbody& rb = *r.body;
  btRigidBody* b = r.Rigid();
  const bool kinematic = rb.IsKinematic();
  r.dynamic = !kinematic;
  // Bullet takes a mass of 0 as immovable, which is right for a kinematic body. The lower bound
  // keeps a dynamic body with no mass from becoming one.
  const float mass = kinematic ? 0.0f : std::max(rb.Mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) r.shape->calculateLocalInertia(mass, inertia);
  b->setMassProps(mass, inertia);
  b->updateInertiaTensor();
  // Must follow setMassProps, which marks a body of mass 0 as static. The mark is taken off here,
  // and a kinematic body gets its own flag in its place.
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(flags);
  if (kinematic) {
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // The state a body had while kinematic resists activate, so it has to be forced off before a
    // body turned dynamic can be woken and later fall asleep.
    if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    b->activate(true);
  }
  b->setLinearFactor(LinearFactor(rb));
  b->setAngularFactor(AngularFactor(rb));
  // Bullet keeps the fraction (1 - damping) of the velocity per second, so this makes it decay as
  // exp(-drag * t). A drag of 1 gives a damping of about 0.632, leaving about 37% after a second.
  // A negative drag clamps to 0.
  b->setDamping(std::clamp(1.0f - std::exp(-rb.Drag()), 0.0f, 1.0f),
                std::clamp(1.0f - std::exp(-rb.AngularDrag()), 0.0f, 1.0f));
  // Adding a body to the world gives it the world's gravity unless this flag is set, so a zero
  // gravity alone would not last. The mass has to be set by now, because Bullet stores gravity as
  // a force.
  if (rb.UseGravity()) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(ToBt(gravity));
  } else {
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  // Bullet has one friction and one restitution for a body, so the first collider's values stand
  // for them all. A body without colliders gets fixed ones.
  const Collider* first = r.colliders.empty() ? nullptr : slots[static_cast<std::size_t>(r.colliders[0])].collider;
  b->setFriction(first ? first->Friction() : 0.6f);
  b->setRestitution(first ? first->Bounciness() : 0.0f);
  b->setSleepingThresholds(0.3f, 0.4f);
  // Swept collision for fast dynamic bodies, so pushed bars do not tunnel through walls.
  if (!kinematic && !r.noShape) {
    btVector3 lo, hi;
    r.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    const float smallest = std::min({extent.x(), extent.y(), extent.z()});
    // With a smallest extent of 0.2, a body that would travel more than 0.1 in one step is swept
    // with a sphere of radius 0.08. The sphere fits inside the shape, so that sliding along a
    // surface does not count as a hit.
    b->setCcdMotionThreshold(smallest * 0.5f);
    b->setCcdSweptSphereRadius(smallest * 0.4f);
  } else {
    // A threshold of 0 turns sweeping off. A kinematic body goes where it is told, and an empty
    // one has nothing to hit with.
    b->setCcdMotionThreshold(0);
  }
  if (created) {
    // Frozen axes are taken out by the factors, because setting a velocity in Bullet does not
    // apply them.
    b->setLinearVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(rb.pendingVelocity_) * b->getLinearFactor());
    b->setAngularVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(rb.pendingAngularVelocity_) * b->getAngularFactor());
  } else if (kinematic) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::WakeStatic(int index) {
  SimRecord& r = records[static_cast<std::size_t>(index)];
  if (!r.object) return;
  // For one step, so that sleeping neighbours see it arrive or move.
  r.object->forceActivationState(ACTIVE_TAG);
  // Remembered so that Step can put it back to sleep after the simulation. If it slept through the
  // step, NearCallback would skip its pairs with sleeping bodies and the change would go
  // unnoticed.
  wokenStatics.push_back(index);
}

// Wakes the dynamic bodies that the tracker has in solid contact with this collider. Trigger
// contacts carry no weight, so they are left out. A neighbour whose slot has no record waits for
// Flush, which builds it awake.
void PhysicsWorld::Impl::WakeTouching(int s) {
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

// Takes the collider out of the tracker and reports an exit for each contact whose enter was
// delivered. The entries go and all reports are filled in before the first callback runs, so a
// callback that removes more colliders finds a tracker in order and cannot spoil the reports still
// to come.
void PhysicsWorld::Impl::EndContacts(int s) {
  // Whatever rested on it must notice it is gone.
  WakeTouching(s);
  // Exits may destroy more and end their contacts in turn: each depth has lists of its own.
  if (endDepth == endScratch.size()) endScratch.emplace_back();
  // Held while callbacks run, in which a nested call may append another level: `endScratch` has to
  // be a container that leaves its elements in place when it grows at the end.
  EndScratch& scratch = endScratch[endDepth];
  std::vector<ContactTracker::Entry>& exits = scratch.exits;
  std::vector<PendingPair>& pairs = scratch.pairs;
  exits.clear();
  pairs.clear();
  tracker.RemoveSlot(s, exits);
  if (exits.empty()) return;
  // Counts the level down again however the function is left, an exception included, so that the
  // next call does not use lists further down.
  struct Depth {
    std::size_t& depth;
    ~Depth() { --depth; }
  } depth{++endDepth};
  for (const ContactTracker::Entry& e : exits) {
    PendingPair p{e.key, false, e.trigger, {}, {}};
    p.a = MakeCollision(ContactTracker::Low(e.key), ContactTracker::High(e.key));
    p.b = MakeCollision(ContactTracker::High(e.key), ContactTracker::Low(e.key));
    pairs.push_back(p);
  }
  for (const PendingPair& p : pairs) DeliverPair(p);
}

// The one rule for which records may meet, asked by Bullet's pair filter and again by
// CollectContacts. A negative index, an object without a record, meets nothing.
bool PhysicsWorld::Impl::Pairs(int ia, int ib) const {
  if (ia < 0 || ib < 0) return false;
  const SimRecord& a = records[static_cast<std::size_t>(ia)];
  const SimRecord& b = records[static_cast<std::size_t>(ib)];
  if (a.noShape || b.noShape) return false;
  // Testing one direction is enough, since IgnoreLayerCollision keeps the matrix symmetric.
  if (!(layerMasks[a.layer] & (1u << b.layer))) return false;
  if (a.body && a.body == b.body) return false;  // a body and its own triggers
  // A trigger pair needs a body on at least one side: a trigger that stands alone notices a body,
  // kinematic or not, but no static collider. Between solids one side has to be dynamic, so a
  // kinematic platform and a wall make no pair.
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
  // The scale goes into the shape's measures, so a change of scale needs a new shape. Absolute
  // values let mirrored scales and negative sizes through as plain sizes, and the minimum keeps a
  // flat or empty collider from having no thickness.
  const ColliderGeometry g = c.Geometry();
  const glm::vec3 s = glm::abs(scale);
  constexpr float kMin = 1e-3f;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      const glm::vec3 half = glm::max(glm::abs(g.size) * 0.5f * s, glm::vec3(kMin));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // The margin rounds the box's edges inside its size and has to stay well below the thinnest
      // side: a half side of 0.1 gets 0.025, and from 0.16 up it is 0.04.
      box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.25f));
      return box;
    }
    case ColliderGeometry::Kind::Sphere:
      // A sphere cannot be stretched, so the largest axis decides: a radius of 0.5 under a scale
      // of (1,2,1) becomes 1.
      return std::make_unique<btSphereShape>(std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), kMin));
    case ColliderGeometry::Kind::Capsule: {
      const int axis = g.direction;
      // The radius follows the larger scale of the two axes across the capsule, the height the
      // scale along it.
      const float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      const float radius = std::max(std::abs(g.radius) * radial, kMin);
      // The collider's height includes both round ends and Bullet's does not: a height of 2 with a
      // radius of 0.5 leaves a cylinder of 1. Below twice the radius nothing is left, and the
      // capsule is a sphere.
      const float cylinder = std::max(std::abs(g.height) * s[axis] - 2 * radius, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(kMin);
}

// The centre goes through the whole transform, scale included, while the shape takes only the
// rotation; its size was scaled in MakeShape.
btTransform PhysicsWorld::Impl::ShapeWorldPose(const Collider& c) const {
  const Transform* t = c.GetTransform();
  return btTransform(ToBt(t->Rotation()), ToBt(t->TransformPoint(c.Center())));
}

btTransform PhysicsWorld::Impl::BodyPose(const Rigidbody& rb) const {
  const Transform* t = rb.GetTransform();
  return btTransform(ToBt(t->Rotation()), ToBt(t->Position()));
}

// [SECTION] the step

void PhysicsWorld::Impl::Step(float dt) {
  // A callback that steps the world again is turned away, since the lists of the running step are
  // in use. Written as a negation, the test for `dt` also refuses a NaN.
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
  // With no substeps allowed Bullet advances by exactly `dt` once. The frame loop already divides
  // time into fixed steps, so Bullet must not save up time of its own.
  world.stepSimulation(dt, 0, dt);
  events.clear();
  // Comes before SyncOut, which needs the push normals gathered here to take back what the moves
  // lent.
  CollectContacts();
  SyncOut(dt);
#ifndef NDEBUG
  assert(AgreesWithManifolds());
#endif
  // The reports are filled in before any callback runs, while manifolds, slots and records are as
  // the step left them, and after SyncOut, so that the velocities in them are final.
  PrepareReports();
  for (int index : wokenStatics) {
    SimRecord& r = records[static_cast<std::size_t>(index)];
    // They had to be awake during the simulation for sleeping neighbours to meet them. A record
    // that has lost its object since is passed over.
    if (r.object && r.object->getActivationState() == ACTIVE_TAG) r.object->forceActivationState(ISLAND_SLEEPING);
  }
  wokenStatics.clear();
  // Raised only now, because the contacts, SyncOut and the debug check use the old value as this
  // step's mark. Callbacks already see the step counted.
  ++stepCount;
  Deliver();
}

// Only what changed since the last step is visited: transforms that were moved (the world is told
// when their flag goes up), move requests, and layers when some object's changed.
void PhysicsWorld::Impl::SyncIn(float dt) {
  // Before the poses, so that the pairs of this step are formed under the current layers.
  SyncLayers();
  for (std::size_t i = 0; i < changedFollowed.size(); ++i) {
    Followed& f = followed[static_cast<std::size_t>(changedFollowed[i])];
    f.queued = false;
    Transform* t = f.transform;
    // Nothing to do for an entry given up since it was queued, nor where the flag is down again,
    // as after SyncOut wrote the pose itself.
    if (!t || !t->HasChanged()) continue;
    for (Rigidbody* rb : f.bodies) SyncBody(*rb);
    for (int s : f.slots) SyncSlot(s);
    // Several colliders may share a transform: cleared once every one has looked.
    t->SetHasChanged(false);
  }
  changedFollowed.clear();
  lentRecords.clear();
  // After the transforms, so that a move starts from where the game last put the body.
  // `lentRecords` then lists the moves made for this step alone.
  for (int index : moveQueue) ApplyMove(index, dt);
  moveQueue.clear();
}

void PhysicsWorld::Impl::SyncLayers() {
  // Without a scene there is no counter to compare, so the number is made to differ and the layers
  // are looked through at each step.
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
    // The record's layer is set first, since the pair filter reads it. Refreshing gives the object
    // a new broadphase proxy, made with the group stored in the old one, so the group has to be
    // written there before.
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
    // Only colliders on the body's own object are compared with its scale; those on children are
    // looked at by SyncSlot. Rebuild also puts the body at its new pose, so nothing is left to do
    // after it.
    if (slot.collider->GetGameObject() == rb.GetGameObject() && !SameScale(slot.scale, t->LossyScale())) {
      Rebuild(index);
      return;
    }
  }
  const btTransform objectPose = BodyPose(rb);
  const btTransform pose = r.SimPose(objectPose);
  btRigidBody* b = r.Rigid();
  b->setWorldTransform(pose);
  // Both poses change, so the body is placed and not swept across the gap. Its velocity is kept.
  b->setInterpolationWorldTransform(pose);
  b->activate(true);
  // Drawing blends from `written`, so the body is not shown gliding from its old place, and frozen
  // axes now hold the new one.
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
    // The child's place on the body has changed, not the body's own. In a compound that part is
    // moved and the bounds are worked out again; a single shape has its place in the offset.
    const btTransform local = BodyPose(rb).inverse() * ShapeWorldPose(c);
    if (r.compound) {
      static_cast<btCompoundShape*>(r.shape.get())->updateChildTransform(slot.child, local, true);
    } else if (!SamePose(local, r.offset)) {
      r.offset = local;
      r.offsetInverse = local.inverse();
      btRigidBody* b = r.Rigid();
      // Bullet's pose shifts with the new offset, so that the object itself stays where it is.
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
  // The bounds of sleeping objects are not refreshed by the step, see setForceUpdateAllAabbs, so a
  // moved static would go on being met at its old place.
  if (!rides) world.updateSingleAabb(r.object.get());
  // A trigger pushes nothing, so only a moved solid wakes what rests on it.
  if (r.kind == SimRecord::Kind::Static) WakeTouching(r.colliders[0]);
  if (!rides) WakeStatic(index);
}

// Turns a request from MoveBody into motion for the coming step. A kinematic body is put at the
// target. A dynamic one is turned at once but travels by velocity, so that what stands in its way
// can stop it.
void PhysicsWorld::Impl::ApplyMove(int index, float dt) {
  SimRecord& r = records[static_cast<std::size_t>(index)];
  if (!r.moveQueued) return;  // queued twice, or freed since
  r.moveQueued = false;
  r.lent = false;
  // The record may have been taken out since the request. The targets are dropped, so that they do
  // not act on a later step.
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
      // Both poses are set, so the turn itself is not taken for a motion.
      b->setInterpolationWorldTransform(b->getWorldTransform());
    }
    r.userLinear = b->getLinearVelocity();
    // The shape's frame moves as far as the object's origin while the rotation holds.
    r.lentLinear =
        r.hasMove ? (ToBt(r.moveTarget) - turned.getOrigin()) / dt * b->getLinearFactor() : btVector3(0, 0, 0);
    // The velocity that covers the distance in one step is added for that step only. To go 0.1 in
    // 0.02 seconds it lends 5 units per second on top of the body's own, and SyncOut takes the 5
    // back. Frozen axes lend nothing.
    b->setLinearVelocity(r.userLinear + r.lentLinear);
    b->activate(true);
  }
  // For a dynamic body this says that velocity has to be taken back; for a kinematic one, that its
  // new pose has to go to the transform.
  r.lent = true;
  r.hasMove = r.hasTurn = false;
  lentRecords.push_back(index);
}

// The poses of what the step moved go back to the transforms: the awake dynamic bodies (Bullet
// reports them) and the bodies moved by request; the triggers riding them follow.
void PhysicsWorld::Impl::SyncOut(float) {
  moved.clear();
  for (std::size_t i = 0; i < awake.size() + lentRecords.size(); ++i) {
    const int index = i < awake.size() ? awake[i] : lentRecords[i - awake.size()];
    SimRecord& r = records[static_cast<std::size_t>(index)];
    // A body that was awake and also moved by request is in both lists. The mark of this step lets
    // it through once, so the lent velocity is not taken back twice.
    if (r.kind != SimRecord::Kind::Body || !r.inWorld || r.syncedAt == stepCount) continue;
    r.syncedAt = stepCount;
    btRigidBody* b = r.Rigid();
    Rigidbody& rb = *r.body;
    if (!r.dynamic) {
      // A kinematic body without a request stands where its transform put it, so there is nothing
      // to write back.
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
          // Returns to the origin the step began with. `prePosition` follows transforms set by the
          // game, so freezing holds the body against the solver, not against being placed.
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
          // A body at rest is lent 5 toward a wall and stopped, so taking 5 back leaves 5 away
          // from the wall. The normal points off the wall: the speed along it is 5, the body's own
          // was 0, so the excess of 5 is removed and the body stays at rest. A body already
          // leaving keeps its own speed.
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
        // Scales the whole vector, so the axis of the spin stays: a speed of 10 under a limit of 7
        // is multiplied by 0.7. A limit of zero or less was handled by the angular factor.
        if (len > maxW) b->setAngularVelocity(w * (maxW / len));
      }
    }
    const btTransform pose = r.ObjectPose();
    Transform* t = rb.GetTransform();
    // Keeps both ends of the step for PoseForDrawing, so it has to come before `written` is
    // replaced.
    moved.push_back({index, &rb, r.written, pose});
    t->SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    // Writing the pose raised the flag. Lowered here, it tells the next SyncIn that the game has
    // not moved the body; left up, each step would put the body back and wake it.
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
  awake.clear();
}

void PhysicsWorld::Impl::PoseForDrawing(float alpha) {
  // Draws each body moved by the last step between its two poses. With alpha 0 it shows the
  // earlier one, with 1 the last. Only the render pose is set, so the pose the simulation reads is
  // untouched.
  for (const Moved& m : moved) {
    const SimRecord& r = records[static_cast<std::size_t>(m.record)];
    // The record may have been freed or given to another body since the step, so the body is
    // compared before its pointer is used.
    if (r.kind != SimRecord::Kind::Body || r.body != m.body || !r.inWorld) continue;
    Transform* t = m.body->GetTransform();
    // Moved by the game since the step: drawn where it was put.
    if (!SamePose(btTransform(ToBt(t->Rotation()), ToBt(t->Position())), m.to)) continue;
    // A body that went from x = 1 to x = 2 is drawn at 1.25 for an alpha of 0.25.
    const btVector3 p = m.from.getOrigin().lerp(m.to.getOrigin(), alpha);
    const btQuaternion q = m.from.getRotation().slerp(m.to.getRotation(), alpha);
    t->SetRenderPose(ToGlm(p), ToGlm(q));
  }
}

// [SECTION] contacts and reports

void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  // Both asleep: Bullet leaves the pair as it is (the first test of its needsCollision), and so do
  // the reports. Most pairs of a settled field end here, so this part stays small.
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!o0->isActive() && !o1->isActive()) return;
  // Bullet takes a plain function here, so the world is reached through the dispatcher, which the
  // constructor gave a pointer to it.
  static_cast<Dispatcher&>(d).impl->Process(pair, d, info);
}

// Bullet's own near callback, but for the test NearCallback made already, and noting what it did.
void PhysicsWorld::Impl::Process(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return;
  // Every pair of an awake object comes by here, so all of its contacts are known after the step.
  const int stamp = static_cast<int>(stepCount & INT32_MAX);
  // The mark puts an awake object on the list once, however many pairs it has. The step count is
  // masked to stay non-negative, so it cannot equal the -1 an object starts with. A sleeping
  // partner is not marked, since its other pairs may not have been processed.
  if (o0->isActive() && o0->getUserIndex3() != stamp) {
    o0->setUserIndex3(stamp);
    lookedRecords.push_back(o0->getUserIndex());
  }
  if (o1->isActive() && o1->getUserIndex3() != stamp) {
    o1->setUserIndex3(stamp);
    lookedRecords.push_back(o1->getUserIndex());
  }
  // Manifolds made while this is set come from the narrow phase. The dispatcher lists those made
  // outside it as predictive.
  dispatcher.processing = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{dispatcher.processing};
  btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  // Made when the pair is first processed and kept with it, so that contact points persist from
  // step to step.
  if (!pair.m_algorithm) pair.m_algorithm = d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  if (!pair.m_algorithm) return;
  btManifoldResult result(&w0, &w1);
  if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
  } else {
    const btScalar toi = pair.m_algorithm->calculateTimeOfImpact(o0, o1, info, &result);
    if (info.m_timeOfImpact > toi) info.m_timeOfImpact = toi;
  }
  // A pair of plain shapes has the one manifold its algorithm handed the result (each of Bullet's
  // convex algorithms hands it over before anything else); a compound, one per pair of parts.
  if (!o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound()) {
    const btPersistentManifold* m = result.getPersistentManifold();
    if (m && m->getNumContacts() > 0) processed.push_back(m);
    return;
  }
  KeepManifolds(*pair.m_algorithm);
}

// The algorithm's manifolds that hold points.
void PhysicsWorld::Impl::KeepManifolds(btCollisionAlgorithm& algorithm) {
  // Emptied without giving up its memory, so that it can serve the next pair without allocating.
  manifoldScratch.resize(0);
  algorithm.getAllContactManifolds(manifoldScratch);
  for (int i = 0; i < manifoldScratch.size(); ++i)
    if (manifoldScratch[i]->getNumContacts() > 0) processed.push_back(manifoldScratch[i]);
}

btPersistentManifold* PhysicsWorld::Impl::Dispatcher::getNewManifold(const btCollisionObject* b0,
                                                                     const btCollisionObject* b1) {
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
  // Outside the narrow phase Bullet makes manifolds for fast bodies it expects to hit something.
  // They belong to no pair's algorithm, so Process would not find them.
  if (!processing) predictive.push_back(m);
  return m;
}

void PhysicsWorld::Impl::Dispatcher::releaseManifold(btPersistentManifold* manifold) {
  // Taken off the list before Bullet frees it, so that CollectContacts does not read a manifold
  // that is gone.
  if (!processing) std::erase(predictive, manifold);
  btCollisionDispatcher::releaseManifold(manifold);
}

// Only notes the two record indices. Whether a contact ended is decided in CollectContacts, when
// the step's touching pairs are known: a pair can be dropped and formed again, as in a refresh.
void* PhysicsWorld::Impl::PairEnds::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) {
  impl->ended.push_back({static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex(),
                         static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex()});
  return nullptr;
}

void PhysicsWorld::Impl::PairEnds::removeOverlappingPairsContainingProxy(btBroadphaseProxy* p, btDispatcher*) {
  // The -1 stands for every partner; LookAt then goes through all contacts of the one record.
  impl->ended.push_back({static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex(), -1});
}

// For indices noted in an earlier step, whose record may have been freed or left the world since.
// Null covers those cases, so a result can be used for its broadphase handle straight away.
btCollisionObject* PhysicsWorld::Impl::Object(int r) const {
  if (r < 0 || static_cast<std::size_t>(r) >= records.size()) return nullptr;
  const SimRecord& record = records[static_cast<std::size_t>(r)];
  return record.inWorld && record.object && record.object->getBroadphaseHandle() ? record.object.get() : nullptr;
}

// False as soon as a side is missing or out of the world, which makes the caller look at the pair
// and not trust its old state.
bool PhysicsWorld::Impl::SleptThrough(int ia, int ib) const {
  if (ia < 0 || ib < 0) return false;
  const SimRecord& a = records[static_cast<std::size_t>(ia)];
  const SimRecord& b = records[static_cast<std::size_t>(ib)];
  return a.inWorld && b.inWorld && SleptThrough(*a.object) && SleptThrough(*b.object);
}

// Only the pairs that may have changed are looked at: the pairs of the objects that were awake when
// Bullet processed them (it skips a pair whose two sides sleep, leaving it as it was) and the pairs
// the broadphase dropped, unless both sides slept through the step. A settled field costs nothing
// here beyond its awake bodies' pairs.
void PhysicsWorld::Impl::CollectContacts() {
  pushNormals.clear();
  // Starts the tracker's step. The order from here on is fixed: all Touch calls first, then Look,
  // since Look ends whatever was not touched in this step.
  tracker.BeginStep();
  // The last step's predictive contacts are gone: their pairs are read again from what is left.
  const int stamp = static_cast<int>(stepCount & INT32_MAX);
  for (const LookedPair& p : predictivePairs) {
    ended.push_back(p);
    btCollisionObject* a = Object(p.a);
    btCollisionObject* b = Object(p.b);
    // A pair with a marked side was offered to Process this step and its manifolds are known. The
    // others are read again here, or a contact that still holds would be ended for want of its
    // predictive point.
    if (!a || !b || a->getUserIndex3() == stamp || b->getUserIndex3() == stamp) continue;  // processed
    const btBroadphasePair* pair = world.getPairCache()->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle());
    if (pair && pair->m_algorithm) KeepManifolds(*pair->m_algorithm);
  }
  predictivePairs.clear();
  for (const btPersistentManifold* m : dispatcher.predictive) {
    // What slept through the step keeps its contacts as they were. The pairs used are remembered,
    // because their manifolds will be gone at the next step.
    if (m->getNumContacts() == 0 || (SleptThrough(*m->getBody0()) && SleptThrough(*m->getBody1()))) continue;
    processed.push_back(m);
    const int r0 = m->getBody0()->getUserIndex(), r1 = m->getBody1()->getUserIndex();
    if (r0 >= 0 && r1 >= 0) predictivePairs.push_back({r0, r1});
  }
  for (const btPersistentManifold* m : processed) {
    const int r0 = m->getBody0()->getUserIndex(), r1 = m->getBody1()->getUserIndex();
    if (r0 < 0 || r1 < 0) continue;
    const SimRecord& a = records[static_cast<std::size_t>(r0)];
    const SimRecord& b = records[static_cast<std::size_t>(r1)];
    // Points of one pair often follow each other, and remembering the last key saves touching it
    // again. All ones cannot be a real key, since slots are not negative.
    std::uint64_t last = ~std::uint64_t{0};
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A positive distance is a gap, a negative one an overlap. Bullet also keeps points a little
      // apart, which are not reported.
      if (pt.getDistance() > contactDistance) continue;
      const int sa = a.SlotOfChild(pt.m_index0), sb = b.SlotOfChild(pt.m_index1);
      if (sa < 0 || sb < 0) continue;
      const bool trigger = slots[static_cast<std::size_t>(sa)].trigger || slots[static_cast<std::size_t>(sb)].trigger;
      if (!trigger) {
        // Numbers the points by the manifold's place in Bullet's list, then by their place in it:
        // with 4 points to a manifold, point 1 of manifold 3 gets 13. It makes the sorted order
        // independent of the order in which `processed` was filled.
        const int order = m->m_index1a * kMaxManifoldPoints + j;
        // Bullet's normal points from the second body to the first. Turned round for the second,
        // each one stored points toward the body being pushed, away from the obstacle, as SyncOut
        // expects.
        if (a.lent) pushNormals.push_back({r0, pt.m_normalWorldOnB, order});
        if (b.lent) pushNormals.push_back({r1, -pt.m_normalWorldOnB, order});
      }
      const std::uint64_t key = ContactTracker::Key(sa, sb);
      if (key == last) continue;
      last = key;
      // The manifold goes along as the event's detail. PrepareReports reads the points from it in
      // this same step, before Bullet can change it.
      tracker.Touch(key, trigger, m, events);
    }
  }
  processed.clear();
  // For an object that was awake all pairs were processed, so each of its contacts not touched
  // above is over and no further test is needed.
  const auto any = [](const ContactTracker::Entry&) { return true; };
  for (int r : lookedRecords)
    if (r >= 0)
      for (int s : records[static_cast<std::size_t>(r)].colliders) tracker.Look(s, any, events);
  lookedRecords.clear();
  // A pair the layers no longer admit is over, asleep or not; another comes back as it was. So does
  // a pair that slept through, however its manifolds were dropped and made again meanwhile.
  for (const LookedPair& gone : ended)
    if (gone.b < 0 || !SleptThrough(gone.a, gone.b) || !Pairs(gone.a, gone.b)) LookAt(gone.a, gone.b);
  ended.clear();
  ContactTracker::EndStep(events);
  // A body takes back what its pushes lent in the order of Bullet's manifolds.
  // (Sorted in place: equal orders belong to different bodies, whose lists do not mix.)
  std::sort(pushNormals.begin(), pushNormals.end(),
            [](const PushNormal& x, const PushNormal& y) { return x.order < y.order; });
}

// Ends the untouched contacts between two records, or for a negative `ib` those of `ia` with any
// partner that did not sleep through the step along with it. An entry lies on the lists of both
// its colliders, so walking one side is enough. The indices may be older than the step, hence the
// range tests.
void PhysicsWorld::Impl::LookAt(int ia, int ib) {
  if (ia < 0 || static_cast<std::size_t>(ia) >= records.size()) return;
  if (ib >= 0 && static_cast<std::size_t>(ib) >= records.size()) return;
  for (int s : records[static_cast<std::size_t>(ia)].colliders)
    tracker.Look(
        s,
        [&](const ContactTracker::Entry& e) {
          const int other = ContactTracker::Low(e.key) == s ? ContactTracker::High(e.key) : ContactTracker::Low(e.key);
          const int otherRecord = slots[static_cast<std::size_t>(other)].record;
          // A partner without a record counts as not asleep, so its contact is looked at.
          return ib >= 0 ? otherRecord == ib : !SleptThrough(ia, otherRecord);
        },
        events);
}

#ifndef NDEBUG
// Debug check of the tracker against Bullet, both ways: each touching pair in a manifold of this
// step is held, and each entry of an object marked this step has such a manifold. It must run
// before the reports are delivered, while ended entries are still there as PendingExit, and before
// the step count goes up.
bool PhysicsWorld::Impl::AgreesWithManifolds() const {
  const int stamp = static_cast<int>(stepCount & INT32_MAX);
  // Manifolds between sleeping objects are left over from earlier steps and say nothing about this
  // one.
  const auto now = [&](const btPersistentManifold* m) {
    return m->getBody0()->getUserIndex3() == stamp || m->getBody1()->getUserIndex3() == stamp ||
           std::find(dispatcher.predictive.begin(), dispatcher.predictive.end(), m) != dispatcher.predictive.end();
  };
  std::vector<std::uint64_t>& touchingKeys = checkKeys;
  touchingKeys.clear();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int r0 = m->getBody0()->getUserIndex(), r1 = m->getBody1()->getUserIndex();
    if (r0 < 0 || r1 < 0 || !now(m)) continue;
    const SimRecord& a = records[static_cast<std::size_t>(r0)];
    const SimRecord& b = records[static_cast<std::size_t>(r1)];
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const int sa = a.SlotOfChild(pt.m_index0), sb = b.SlotOfChild(pt.m_index1);
      if (pt.getDistance() <= contactDistance && sa >= 0 && sb >= 0)
        touchingKeys.push_back(ContactTracker::Key(sa, sb));
    }
  }
  // Sorted for the binary search below.
  std::sort(touchingKeys.begin(), touchingKeys.end());
  bool agrees = true;
  for (std::uint64_t key : touchingKeys) {
    bool held = false;
    tracker.ForEachOf(ContactTracker::Low(key), [&](const ContactTracker::Entry& e) {
      held = held || (e.key == key && e.state != ContactTracker::State::PendingExit);
    });
    agrees = agrees && held;
  }
  // Bullet refreshed every pair of an object it found awake, so each of its entries holds exactly
  // while a manifold shows it touching.
  for (const SimRecord& r : records) {
    if (r.kind == SimRecord::Kind::Free || !r.inWorld || !r.object || r.object->getUserIndex3() != stamp) continue;
    for (int s : r.colliders)
      tracker.ForEachOf(s, [&](const ContactTracker::Entry& e) {
        const bool held = e.state != ContactTracker::State::PendingExit;
        if (held != std::binary_search(touchingKeys.begin(), touchingKeys.end(), e.key)) agrees = false;
      });
  }
  if (!agrees) Log::Error("PhysicsWorld: the contacts held differ from Bullet's manifolds");
  return agrees;
}
#endif

// The contact as `self` sees it: `collider`, `rigidbody` and `gameObject` belong to the other
// side. The object reported is the one with the body when there is one, and the collider's own
// otherwise. Points, impulse and velocity are left for FillContacts.
Collision PhysicsWorld::Impl::MakeCollision(int self, int other) const {
  Collision c;
  const ColliderSlot& o = slots[static_cast<std::size_t>(other)];
  c.collider = o.collider;
  c.thisCollider = slots[static_cast<std::size_t>(self)].collider;
  if (o.record >= 0) {
    c.rigidbody = records[static_cast<std::size_t>(o.record)].body;
  } else {
    // Without a record, as when its body was just removed, the enclosing body is looked up through
    // the hierarchy.
    c.rigidbody = FindBody(*o.collider);
  }
  c.gameObject = c.rigidbody ? c.rigidbody->GetGameObject() : o.collider->GetGameObject();
  c.transform = c.gameObject->GetTransform();
  return c;
}

// Adds points, impulse and velocity to both views of a pair: `a` is seen from the lower slot, `b`
// from the higher.
void PhysicsWorld::Impl::FillContacts(PendingPair& p, const btPersistentManifold* m) const {
  const int low = ContactTracker::Low(p.key), high = ContactTracker::High(p.key);
  const int r0 = m->getBody0()->getUserIndex();
  const SimRecord& a0 = records[static_cast<std::size_t>(r0)];
  const SimRecord& a1 = records[static_cast<std::size_t>(m->getBody1()->getUserIndex())];
  // Bullet's order of the two bodies has nothing to do with the slots, so it is settled here which
  // side the lower slot is on.
  const bool lowIs0 = slots[static_cast<std::size_t>(low)].record == r0;
  btVector3 impulse(0, 0, 0);
  for (int j = 0; j < m->getNumContacts() && p.a.contactCount < Collision::kMaxContacts; ++j) {
    const btManifoldPoint& pt = m->getContactPoint(j);
    if (pt.getDistance() > contactDistance) continue;
    const int s0 = a0.SlotOfChild(pt.m_index0), s1 = a1.SlotOfChild(pt.m_index1);
    // Between compounds a manifold may hold points of other colliders, which belong to other
    // pairs.
    if (ContactTracker::Key(s0, s1) != p.key) continue;
    // Bullet's normal points from body 1 toward body 0.
    const btVector3 toLow = lowIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
    ContactPoint cp;
    cp.point = ToGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
    cp.separation = pt.getDistance();
    cp.normal = ToGlm(toLow);
    cp.thisCollider = p.a.thisCollider;
    cp.otherCollider = p.a.collider;
    p.a.contacts[p.a.contactCount++] = cp;
    // The same point goes to both views, with the normal turned round and the colliders swapped.
    // Both counts rise together, so the loop needs to test only one against the limit.
    cp.normal = -cp.normal;
    cp.thisCollider = p.b.thisCollider;
    cp.otherCollider = p.b.collider;
    p.b.contacts[p.b.contactCount++] = cp;
    // Adds up the impulses along the normals; friction is not in it. The other side gets the
    // opposite, as action and reaction.
    impulse += toLow * pt.getAppliedImpulse();
  }
  p.a.impulse = ToGlm(impulse);
  p.b.impulse = -p.a.impulse;
  auto velocity = [this](int s) {
    const int r = slots[static_cast<std::size_t>(s)].record;
    if (r < 0) return glm::vec3(0.0f);
    const SimRecord& rec = records[static_cast<std::size_t>(r)];
    if (rec.kind != SimRecord::Kind::Body) return glm::vec3(0.0f);
    return ToGlm(rec.Rigid()->getLinearVelocity());
  };
  // Each side's own velocity less the other's, after the step. With the lower slot's body at
  // (3,0,0) and the other at (1,0,0), the first sees (2,0,0) and the second (-2,0,0). Static
  // colliders and triggers count as standing still.
  p.a.relativeVelocity = velocity(low) - velocity(high);
  p.b.relativeVelocity = -p.a.relativeVelocity;
}

void PhysicsWorld::Impl::PrepareReports() {
  // Copies into `pending` what the callbacks will be given, so that delivery does not depend on
  // manifolds that a callback may cause to be freed. Exits and trigger events carry no points.
  pending.clear();
  for (const ContactTracker::Event& e : events) {
    PendingPair p{e.key, e.enter, e.trigger, {}, {}};
    p.a = MakeCollision(ContactTracker::Low(e.key), ContactTracker::High(e.key));
    p.b = MakeCollision(ContactTracker::High(e.key), ContactTracker::Low(e.key));
    if (e.enter && !e.trigger) FillContacts(p, static_cast<const btPersistentManifold*>(e.detail));
    pending.push_back(p);
  }
}

// Runs the callbacks, which may add, remove or destroy anything. `pending` stays as it is
// meanwhile, because it is refilled only by a step, and Step refuses to run inside another.
void PhysicsWorld::Impl::Deliver() {
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const PendingPair& p = pending[i];
    if (p.enter) {
      // Fails when an earlier callback removed one of the colliders. The collider pointers in the
      // report are used only after this test or the one for exits, since they may be gone
      // otherwise.
      if (!tracker.TakeEnter(p.key)) continue;
      // Something on its way out starts no new contact.
      if (p.a.thisCollider->IsDestroyPending() || p.b.thisCollider->IsDestroyPending()) {
        // Dropped without a report, so no exit follows an enter that nobody received.
        tracker.Forget(p.key);
        continue;
      }
    } else if (!tracker.TakeExit(p.key)) {
      continue;
    }
    DeliverPair(p);
  }
  pending.clear();
}

// Tells both sides of a pair, the lower slot's first. On each side the collider's own object is
// told, then the object of its body.
void PhysicsWorld::Impl::DeliverPair(const PendingPair& p) {
  // An enter stops reaching receivers once one side has left (its exit was delivered meanwhile).
  auto still = [&] { return !p.enter || tracker.IsReported(p.key); };
  const std::uint32_t bit = p.trigger ? kCallTrigger : kCallCollision;
  auto deliverTo = [&](GameObject* go, const Collision& c) {
    if (!go) return;
    // Goes by index and asks for the list again each time, because a callback may add or remove
    // components while it is being walked.
    for (std::size_t i = 0; i < go->Components().size(); ++i) {
      if (!still()) return;
      Component* comp = go->Components()[i].get();
      // The mask tells which callbacks a component has, which spares the guarded call for the many
      // that have none of this kind.
      if (!(comp->CallbackMask() & bit) || !comp->IsActiveAndEnabled()) continue;
      if (p.trigger) {
        if (p.enter) {
          Guarded(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(*c.collider); });
        } else {
          Guarded(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(*c.collider); });
        }
      } else if (p.enter) {
        Guarded(comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(c); });
      } else {
        Guarded(comp, "OnCollisionExit", [&] { comp->OnCollisionExit(c); });
      }
    }
  };
  auto side = [&](const Collision& mine, const Collision& theirs) {
    GameObject* own = mine.thisCollider->GetGameObject();
    // A Collision names the other side's body, so this side's own body is found in the view of the
    // other. When the collider sits on the body's object, that object is told once.
    GameObject* body = theirs.rigidbody ? theirs.rigidbody->GetGameObject() : nullptr;
    deliverTo(own, mine);
    if (body != own) deliverTo(body, mine);
  };
  side(p.a, p.b);
  side(p.b, p.a);
}

// [SECTION] body access

bool PhysicsWorld::BodyVelocity(const Rigidbody& rb, glm::vec3& v, glm::vec3& w) const {
  // A body just added gets its record here. False is left for one that is not registered, whose
  // velocity is held on the Rigidbody.
  impl_->Flush();
  if (rb.record_ < 0) return false;
  const btRigidBody* b = impl_->records[static_cast<std::size_t>(rb.record_)].Rigid();
  v = ToGlm(b->getLinearVelocity());
  w = ToGlm(b->getAngularVelocity());
  return true;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const glm::vec3* v, const glm::vec3* w) {
  impl_->Flush();
  // No object yet: the values wait on the Rigidbody for ApplyBodySettings, which applies the
  // frozen axes then.
  if (rb.record_ < 0) {
    if (v) rb.pendingVelocity_ = *v;
    if (w) rb.pendingAngularVelocity_ = *w;
    return;
  }
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  // A kinematic body's velocity comes from its moves, so one set by hand is ignored.
  if (!r.dynamic) return;
  btRigidBody* b = r.Rigid();
  if (v) b->setLinearVelocity(ToBt(*v) * b->getLinearFactor());
  if (w) b->setAngularVelocity(ToBt(*w) * b->getAngularFactor());
  b->activate(true);
}

// Bullet gathers forces and torques and applies them during the next step, while impulses and
// velocity changes act at once. Bodies without a record and kinematic ones ignore the call.
void PhysicsWorld::AddBodyForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode, bool torque) {
  impl_->Flush();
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
        // Undoes the division by the inertia that Bullet will make, so the result is the asked
        // angular acceleration whatever the body's shape or mass.
        b->applyTorque(b->getInvInertiaTensorWorld().inverse() * x);
        break;
      case ForceMode::Impulse:
        b->applyTorqueImpulse(x);
        break;
      case ForceMode::VelocityChange:
        // Setting a velocity goes past Bullet's factors, so frozen axes are taken out here.
        b->setAngularVelocity(b->getAngularVelocity() + x * b->getAngularFactor());
        break;
    }
  } else {
    switch (mode) {
      case ForceMode::Force:
        b->applyCentralForce(x);
        break;
      case ForceMode::Acceleration:
        // Multiplied by the mass, so that the acceleration is the same for each body: 3 on a mass
        // of 2 is a force of 6.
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
  // A sleeping body is not advanced by the step, so what was applied would have no effect until
  // something woke it.
  b->activate(true);
}

// Gives the object's pose as the simulation has it, with the shape's offset taken out; the pose
// blended for drawing is not in it.
bool PhysicsWorld::BodyPose(const Rigidbody& rb, glm::vec3& p, glm::quat& q) const {
  impl_->Flush();
  if (rb.record_ < 0) return false;
  const btTransform t = impl_->records[static_cast<std::size_t>(rb.record_)].ObjectPose();
  p = ToGlm(t.getOrigin());
  q = ToGlm(t.getRotation());
  return true;
}

// The transform is written first, so that a body built by the Flush below starts at the new place.
// Either part may be null and then stays as it is.
void PhysicsWorld::TeleportBody(Rigidbody& rb, const glm::vec3* p, const glm::quat* q) {
  Transform* t = rb.GetTransform();
  if (p) t->SetPosition(*p);
  if (q) t->SetRotation(*q);
  impl_->Flush();
  if (rb.record_ < 0) return;
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  btRigidBody* b = r.Rigid();
  const btTransform pose = impl_->BodyPose(rb);
  b->setWorldTransform(r.SimPose(pose));
  // Both poses are set, so the jump gives no velocity and nothing in between is hit. The velocity
  // the body had goes on.
  b->setInterpolationWorldTransform(b->getWorldTransform());
  b->activate(true);
  // Drawing and frozen axes start from the new place, so the body is not shown sliding there.
  r.written = pose;
  r.prePosition = pose.getOrigin();
}

// Only records the wish; ApplyMove acts on it in the next step. Position and rotation may come in
// separate calls, and a later target replaces an earlier one.
void PhysicsWorld::MoveBody(Rigidbody& rb, const glm::vec3* p, const glm::quat* q) {
  impl_->Flush();
  if (rb.record_ < 0) return;
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  if (p) {
    r.hasMove = true;
    r.moveTarget = *p;
  }
  if (q) {
    r.hasTurn = true;
    r.turnTarget = glm::normalize(*q);
  }
  // Queued once, however many calls are made before the step.
  if (!r.moveQueued) {
    r.moveQueued = true;
    impl_->moveQueue.push_back(rb.record_);
  }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  impl_->Flush();
  if (rb.record_ < 0) return false;
  const SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  // A kinematic body is kept from sleeping, so it is reported as awake.
  return r.dynamic && !r.object->isActive();
}

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleeping) {
  impl_->Flush();
  if (rb.record_ < 0) return;
  SimRecord& r = impl_->records[static_cast<std::size_t>(rb.record_)];
  if (!r.dynamic) return;
  btRigidBody* b = r.Rigid();
  if (sleeping) {
    // Stopped first, so that the body does not set off again with its old speed when something
    // wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
  } else {
    b->activate(true);
  }
}

// Raycast lives with the queries below.
namespace {

// Finds the nearest hit among the records a ray may see, and remembers which part of a compound it
// was.
struct LayerRayCallback final : btCollisionWorld::ClosestRayResultCallback {
  LayerRayCallback(const btVector3& from, const btVector3& to, const std::vector<SimRecord>& r, std::uint32_t mask,
                   bool triggers)
      : ClosestRayResultCallback(from, to), records(r), layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int index = o->getUserIndex();
    if (index < 0) return false;
    const SimRecord& r = records[static_cast<std::size_t>(index)];
    if (r.noShape || !(layerMask & (1u << r.layer))) return false;
    return hitTriggers || r.kind != SimRecord::Kind::Trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound Bullet passes the number of the part here. It reports only hits nearer than
    // the last, so the part kept at the end is that of the nearest hit.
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
  // A direction without length, a distance of zero or less and a NaN in either are refused before
  // anything is divided.
  if (!(len > 0) || !(maxDistance > 0)) return false;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction / len * maxDistance);
  LayerRayCallback cb(from, to, impl_->records, layerMask, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.m_collisionObject) return false;
  const SimRecord& r = impl_->records[static_cast<std::size_t>(cb.m_collisionObject->getUserIndex())];
  // Only a compound's number names a part; for a single shape it means nothing and -1 is passed in
  // its place.
  const int s = r.SlotOfChild(r.compound ? cb.child : -1);
  if (s < 0) return false;
  hit.collider = impl_->slots[static_cast<std::size_t>(s)].collider;
  hit.rigidbody = r.kind == SimRecord::Kind::Body ? r.body : nullptr;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = ToGlm(cb.m_hitNormalWorld.normalized());
  // The ray is exactly `maxDistance` long, since the direction was normalized, so the fraction
  // scales back to a distance: 0.25 of 10 is 2.5.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

}  // namespace engine
