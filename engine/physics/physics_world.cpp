// PhysicsWorld on Bullet: its public face. The rest of it, by section:
//   physics_world_structure.cpp  slots, records, flush; shapes
//   physics_world_step.cpp       the step
//   physics_world_reports.cpp    contacts and reports
//   physics_world_bodies.cpp     body access and queries

#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_allocator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// The comma operator runs InstallBulletAllocator before Impl is made, since Impl's members are
// Bullet objects that allocate while they are constructed. The scene pointer stays null here; Of
// sets it once the service is added.
PhysicsWorld::PhysicsWorld() : impl_((InstallBulletAllocator(), std::make_unique<Impl>(*this))) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  if (PhysicsWorld* w = scene.GetService<PhysicsWorld>()) return *w;
  PhysicsWorld* w = scene.AddService(std::make_unique<PhysicsWorld>());
  w->impl_->scene = &scene;
  return *w;
}

PhysicsWorld& PhysicsWorld::Attach(Scene& scene, FrameLoop& loop) {
  PhysicsWorld& w = Of(scene);
  // A second call with the same loop must stop here, or the handlers below would be added again
  // and each physics step would run twice.
  if (w.impl_->loop == &loop) return w;
  if (w.impl_->loop) {
    Log::Error("PhysicsWorld: the scene's world is already stepped by another frame loop");
    return w;
  }
  w.impl_->loop = &loop;
  // The handlers hold a weak pointer to the link rather than the world itself. A loop that
  // outlives the world then finds the link expired, or its world null, and does nothing.
  std::weak_ptr<Impl::Link> weak = w.impl_->link;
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
    // How far the frame is past the last fixed step. With a step of 0.02, a frame time of 1.05 and
    // a fixed time of 1.04, ahead is 0.01 and the bodies are drawn at 0.5, halfway between their
    // last two poses. The clamp keeps a frame outside that span on one of its ends.
    const double ahead = time->FrameTimeSinceStart() - time->FixedTime();
    link->world->impl_->PoseForDrawing(static_cast<float>(std::clamp(ahead / step, 0.0, 1.0)));
  }));
  return w;
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

glm::vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  // Bullet's own setGravity passes over sleeping bodies, so the new value is written here to each
  // dynamic body that uses gravity. Nothing is woken: a body asleep now falls the new way once
  // something else activates it.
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
  // The refresh below touches every object in the world, so a call that changes nothing ends here.
  if (GetIgnoreLayerCollision(a, b) == ignore) return;
  if (ignore) {
    // The matrix is kept symmetric, so either layer's mask gives the same answer. Ignoring 3 and 5
    // clears bit 5 of mask 3 and bit 3 of mask 5; with a equal to b both lines clear the same bit.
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

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Layers out of range count as not ignored, without the error that the setter logs.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->layerMasks[a] & (1u << b)) == 0;
}

float PhysicsWorld::ContactDistance() const { return impl_->contactDistance; }
void PhysicsWorld::SetContactDistance(float d) { impl_->contactDistance = d < 0 ? 0 : d; }

void PhysicsWorld::Reserve(int bodies, int colliders) {
  Impl& w = *impl_;
  const auto more = [](auto& items, std::vector<int>& freed, std::size_t count) {
    // Entries in use are those not on the free list. With 10 items, 4 of them free, and a count of
    // 6, used is 6 and the loop adds items 10 and 11, which leaves 6 free. The reserves cover the
    // final size, so the loop itself does not reallocate.
    const std::size_t used = items.size() - freed.size();
    items.reserve(used + count);
    freed.reserve(used + count);
    while (items.size() - used < count) {
      freed.insert(freed.begin(), static_cast<int>(items.size()));  // the existing free ones go first
      items.emplace_back();
    }
  };
  // Negative counts become zero before the cast, which would otherwise turn them into huge sizes.
  const std::size_t b = static_cast<std::size_t>(std::max(bodies, 0));
  const std::size_t c = static_cast<std::size_t>(std::max(colliders, 0));
  more(w.slots, w.freeSlots, c);
  // Each body takes a record, and in the worst case each collider is static or a trigger and takes
  // one of its own. Followed transforms are counted the same way, as if no two shared an object.
  more(w.records, w.freeRecords, b + c);
  more(w.followed, w.freeFollowed, b + c);
  // Whatever an entry is taken for next, it has room for it.
  for (Impl::Followed& f : w.followed) {
    f.slots.reserve(std::max<std::size_t>(f.slots.capacity(), 2));
    f.bodies.reserve(std::max<std::size_t>(f.bodies.capacity(), 1));
  }
  // Bullet bodies for them too, made afresh when taken.
  w.spareBodies.reserve(w.records.size());
  // These are placeholders without mass, motion state or shape.
  while (w.spareBodies.size() < b)
    w.spareBodies.push_back(
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr)));
  for (SimRecord& r : w.records) {
    r.colliders.reserve(std::max<std::size_t>(r.colliders.capacity(), 1));
    if (!r.motion) r.motion = std::make_unique<BodyMotion>();
  }
  // Read after the slots have grown, so the lists below get room for the colliders already enabled
  // as well as the new ones.
  const std::size_t all = w.slots.size();
  for (auto* list : {&w.pendingBodies, &w.flushBodies}) list->reserve(w.records.size());
  for (auto* list :
       {&w.dirtySlots, &w.flushSlots, &w.wokenStatics, &w.changedFollowed, &w.moveQueue, &w.lentRecords, &w.awake})
    list->reserve(all);
  w.colliderScratch.reserve(all);
  w.clearChanged.reserve(all);
  w.moved.reserve(w.records.size());
  w.lastMoved.reserve(w.records.size());
  // Contacts: a few for each collider at once.
  w.processed.reserve(4 * all);
  w.lookedRecords.reserve(w.records.size());
  w.predictivePairs.reserve(4 * all);
  w.ended.reserve(4 * all);
  w.pushNormals.reserve(8 * all);
  w.pending.reserve(4 * all);
  w.events.reserve(4 * all);
  w.tracker.Reserve(4 * all, all);
  // Bullet's own lists: its objects and their islands, contact manifolds, the solver's bodies and
  // contacts, and the broadphase's stacks. Any object can be one of the solver's bodies (a kinematic
  // one touched gets its own), and contacts are counted as above: four for each body reserved fell
  // short once a pile-up made 230 points of 57 bodies.
  const int objects = static_cast<int>(w.records.size());
  w.world.Reserve(objects, static_cast<int>(all));
  w.world.getSimulationIslandManager()->getUnionFind().allocate(objects);
  // With 100 slots the floor of 1024 applies; with 300 it is 1200.
  w.dispatcher.Reserve(std::max(PairCache::kPairs, static_cast<int>(4 * all)));  // about one for each pair
  w.solver.Reserve(objects, static_cast<int>(4 * all));
  for (btDbvt& set : w.broadphase.m_sets) set.m_stkStack.reserve(btDbvt::DOUBLE_STACKSIZE);
  for (int i = 0; i < w.broadphase.m_rayTestStacks.size(); ++i)
    w.broadphase.m_rayTestStacks[i].reserve(btDbvt::DOUBLE_STACKSIZE);
  w.checkKeys.reserve(8 * all);
  // Only the outermost call's lists get room ahead.
  if (w.endScratch.empty()) w.endScratch.emplace_back();
  w.endScratch.front().exits.reserve(64);
  w.endScratch.front().pairs.reserve(64);
}

// A body enabled since the last flush has no record yet and waits in pendingBodies, so the two
// counts are added.
int PhysicsWorld::BodyCount() const {
  return static_cast<int>(std::count_if(impl_->records.begin(), impl_->records.end(),
                                        [](const SimRecord& r) { return r.kind == SimRecord::Kind::Body; }) +
                          static_cast<std::ptrdiff_t>(impl_->pendingBodies.size()));
}

int PhysicsWorld::ColliderCount() const {
  return static_cast<int>(std::count_if(impl_->slots.begin(), impl_->slots.end(),
                                        [](const ColliderSlot& s) { return s.collider != nullptr; }));
}

int PhysicsWorld::TouchingPairCount() const { return static_cast<int>(impl_->tracker.ReportedCount()); }
std::int64_t PhysicsWorld::StepCount() const { return impl_->stepCount; }

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_ >= 0) return;
  c.slot_ = impl_->NewSlot(c);
  impl_->FollowSlot(c.slot_);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  const int s = c.slot_;
  if (s < 0) return;
  // Contacts end while the slot still names its collider and record. The exit reports can run code
  // that enables more colliders and grows the vectors, so references into slots and records are
  // taken only afterwards.
  impl_->EndContacts(s);
  ColliderSlot& slot = impl_->slots[static_cast<std::size_t>(s)];
  const int r = slot.record;
  if (r >= 0) {
    SimRecord& rec = impl_->records[static_cast<std::size_t>(r)];
    // A body's shape may be built from several colliders, so the body is only marked for
    // rebuilding at the next flush. A static or trigger record exists for this collider alone and
    // goes at once.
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
  // This must come before the reset, which wipes the slot's follow token. The index joins the free
  // list last, when the slot is blank and ready for another collider.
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
  ColliderSlot& slot = impl_->slots[static_cast<std::size_t>(s)];
  // The flag keeps a slot from being queued twice, however often its collider changes before the
  // flush.
  if (!slot.dirty) {
    slot.dirty = true;
    impl_->dirtySlots.push_back(s);
  }
  impl_->SetStructureDirty();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.registered_) return;
  rb.registered_ = true;
  impl_->FollowBody(rb);
  impl_->pendingBodies.push_back(&rb);
  impl_->SetStructureDirty();
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  if (!rb.registered_) return;
  rb.registered_ = false;
  impl_->UnfollowBody(rb);
  // A body disabled before any flush is still waiting here. It has no record, so the rest is
  // skipped.
  std::erase(impl_->pendingBodies, &rb);
  const int r = rb.record_;
  rb.record_ = -1;
  if (r < 0) return;
  SimRecord& rec = impl_->records[static_cast<std::size_t>(r)];
  if (rec.object) {
    // The velocities are saved before the object goes, in the same fields SetBodyVelocity fills
    // for a body without a record.
    rb.pendingVelocity_ = ToGlm(rec.Rigid()->getLinearVelocity());
    rb.pendingAngularVelocity_ = ToGlm(rec.Rigid()->getAngularVelocity());
  }
  // Its colliders stay; they become static or join an enclosing body at the next flush.
  for (int s : rec.colliders) {
    ColliderSlot& slot = impl_->slots[static_cast<std::size_t>(s)];
    // The record is about to be freed and its index may be used again, so no slot may keep
    // pointing at it.
    slot.record = -1;
    slot.child = -1;
    if (!slot.dirty) {
      slot.dirty = true;
      impl_->dirtySlots.push_back(s);
    }
  }
  impl_->RemoveFromWorld(rec);
  impl_->FreeRecord(r);
  // Triggers that moved with this body have records of their own, so they are not among its
  // colliders and must be searched for. Their pointer to the body is cleared, since the component
  // may be gone later, and their slots are queued so that the next flush looks at them again.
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

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
  // A body without a record has nothing to mark; its record is still to be made.
  if (rb.record_ < 0) return;
  impl_->records[static_cast<std::size_t>(rb.record_)].dirty = true;
  impl_->SetStructureDirty();
}

}  // namespace engine
