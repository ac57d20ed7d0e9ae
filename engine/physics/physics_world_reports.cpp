// PhysicsWorld on Bullet: the contacts each step touched, diffed against the last, and their reports.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  GuardedCall(what, c, std::forward<F>(f));
}

}  // namespace

void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  // Both asleep: Bullet leaves the pair as it is (the first test of its needsCollision), and so do
  // the reports. Most pairs of a settled field end here, so this part stays small.
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!o0->isActive() && !o1->isActive()) return;
  static_cast<Dispatcher&>(d).impl->Process(pair, d, info);
}

// Bullet's own near callback, but for the test NearCallback made already, and noting what it did.
void PhysicsWorld::Impl::Process(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return;
  // Every pair of an awake object comes by here, so all of its contacts are known after the step.
  const int stamp = static_cast<int>(stepCount & INT32_MAX);
  if (o0->isActive() && o0->getUserIndex3() != stamp) {
    o0->setUserIndex3(stamp);
    lookedRecords.push_back(o0->getUserIndex());
  }
  if (o1->isActive() && o1->getUserIndex3() != stamp) {
    o1->setUserIndex3(stamp);
    lookedRecords.push_back(o1->getUserIndex());
  }
  dispatcher.processing = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{dispatcher.processing};
  btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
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
  manifoldScratch.resize(0);
  algorithm.getAllContactManifolds(manifoldScratch);
  for (int i = 0; i < manifoldScratch.size(); ++i)
    if (manifoldScratch[i]->getNumContacts() > 0) processed.push_back(manifoldScratch[i]);
}

btPersistentManifold* PhysicsWorld::Impl::Dispatcher::getNewManifold(const btCollisionObject* b0,
                                                                     const btCollisionObject* b1) {
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
  if (!processing) predictive.push_back(m);
  return m;
}

void PhysicsWorld::Impl::Dispatcher::releaseManifold(btPersistentManifold* manifold) {
  if (!processing) std::erase(predictive, manifold);
  btCollisionDispatcher::releaseManifold(manifold);
}

void* PhysicsWorld::Impl::PairEnds::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) {
  impl->ended.push_back({static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex(),
                         static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex()});
  return nullptr;
}

void PhysicsWorld::Impl::PairEnds::removeOverlappingPairsContainingProxy(btBroadphaseProxy* p, btDispatcher*) {
  impl->ended.push_back({static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex(), -1});
}

btCollisionObject* PhysicsWorld::Impl::Object(int r) const {
  if (r < 0 || static_cast<std::size_t>(r) >= records.size()) return nullptr;
  const SimRecord& record = records[static_cast<std::size_t>(r)];
  return record.inWorld && record.object && record.object->getBroadphaseHandle() ? record.object.get() : nullptr;
}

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
  tracker.BeginStep();
  // The last step's predictive contacts are gone: their pairs are read again from what is left.
  const int stamp = static_cast<int>(stepCount & INT32_MAX);
  for (const LookedPair& p : predictivePairs) {
    ended.push_back(p);
    btCollisionObject* a = Object(p.a);
    btCollisionObject* b = Object(p.b);
    if (!a || !b || a->getUserIndex3() == stamp || b->getUserIndex3() == stamp) continue;  // processed
    const btBroadphasePair* pair = world.getPairCache()->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle());
    if (pair && pair->m_algorithm) KeepManifolds(*pair->m_algorithm);
  }
  predictivePairs.clear();
  for (const btPersistentManifold* m : dispatcher.predictive) {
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
    std::uint64_t last = ~std::uint64_t{0};
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > contactDistance) continue;
      const int sa = a.SlotOfChild(pt.m_index0), sb = b.SlotOfChild(pt.m_index1);
      if (sa < 0 || sb < 0) continue;
      const bool trigger = slots[static_cast<std::size_t>(sa)].trigger || slots[static_cast<std::size_t>(sb)].trigger;
      if (!trigger) {
        const int order = m->m_index1a * kMaxManifoldPoints + j;
        if (a.lent) pushNormals.push_back({r0, pt.m_normalWorldOnB, order});
        if (b.lent) pushNormals.push_back({r1, -pt.m_normalWorldOnB, order});
      }
      const std::uint64_t key = ContactTracker::Key(sa, sb);
      if (key == last) continue;
      last = key;
      tracker.Touch(key, trigger, m, events);
    }
  }
  processed.clear();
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

void PhysicsWorld::Impl::LookAt(int ia, int ib) {
  if (ia < 0 || static_cast<std::size_t>(ia) >= records.size()) return;
  if (ib >= 0 && static_cast<std::size_t>(ib) >= records.size()) return;
  for (int s : records[static_cast<std::size_t>(ia)].colliders)
    tracker.Look(
        s,
        [&](const ContactTracker::Entry& e) {
          const int other = ContactTracker::Low(e.key) == s ? ContactTracker::High(e.key) : ContactTracker::Low(e.key);
          const int otherRecord = slots[static_cast<std::size_t>(other)].record;
          return ib >= 0 ? otherRecord == ib : !SleptThrough(ia, otherRecord);
        },
        events);
}

#ifndef NDEBUG
bool PhysicsWorld::Impl::AgreesWithManifolds() const {
  const int stamp = static_cast<int>(stepCount & INT32_MAX);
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

Collision PhysicsWorld::Impl::MakeCollision(int self, int other) const {
  Collision c;
  const ColliderSlot& o = slots[static_cast<std::size_t>(other)];
  c.collider = o.collider;
  c.thisCollider = slots[static_cast<std::size_t>(self)].collider;
  if (o.record >= 0) {
    c.rigidbody = records[static_cast<std::size_t>(o.record)].body;
  } else {
    c.rigidbody = FindBody(*o.collider);
  }
  c.gameObject = c.rigidbody ? c.rigidbody->GetGameObject() : o.collider->GetGameObject();
  c.transform = c.gameObject->GetTransform();
  return c;
}

void PhysicsWorld::Impl::FillContacts(PendingPair& p, const btPersistentManifold* m) const {
  const int low = ContactTracker::Low(p.key), high = ContactTracker::High(p.key);
  const int r0 = m->getBody0()->getUserIndex();
  const SimRecord& a0 = records[static_cast<std::size_t>(r0)];
  const SimRecord& a1 = records[static_cast<std::size_t>(m->getBody1()->getUserIndex())];
  const bool lowIs0 = slots[static_cast<std::size_t>(low)].record == r0;
  btVector3 impulse(0, 0, 0);
  for (int j = 0; j < m->getNumContacts() && p.a.contactCount < Collision::kMaxContacts; ++j) {
    const btManifoldPoint& pt = m->getContactPoint(j);
    if (pt.getDistance() > contactDistance) continue;
    const int s0 = a0.SlotOfChild(pt.m_index0), s1 = a1.SlotOfChild(pt.m_index1);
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
    cp.normal = -cp.normal;
    cp.thisCollider = p.b.thisCollider;
    cp.otherCollider = p.b.collider;
    p.b.contacts[p.b.contactCount++] = cp;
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
  p.a.relativeVelocity = velocity(low) - velocity(high);
  p.b.relativeVelocity = -p.a.relativeVelocity;
}

void PhysicsWorld::Impl::PrepareReports() {
  pending.clear();
  for (const ContactTracker::Event& e : events) {
    PendingPair p{e.key, e.enter, e.trigger, {}, {}};
    p.a = MakeCollision(ContactTracker::Low(e.key), ContactTracker::High(e.key));
    p.b = MakeCollision(ContactTracker::High(e.key), ContactTracker::Low(e.key));
    if (e.enter && !e.trigger) FillContacts(p, static_cast<const btPersistentManifold*>(e.detail));
    pending.push_back(p);
  }
}

void PhysicsWorld::Impl::Deliver() {
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const PendingPair& p = pending[i];
    if (p.enter) {
      if (!tracker.TakeEnter(p.key)) continue;
      // Something on its way out starts no new contact.
      if (p.a.thisCollider->IsDestroyPending() || p.b.thisCollider->IsDestroyPending()) {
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

void PhysicsWorld::Impl::DeliverPair(const PendingPair& p) {
  // An enter stops reaching receivers once one side has left (its exit was delivered meanwhile).
  auto still = [&] { return !p.enter || tracker.IsReported(p.key); };
  const std::uint32_t bit = p.trigger ? kCallTrigger : kCallCollision;
  auto deliverTo = [&](GameObject* go, const Collision& c) {
    if (!go) return;
    for (std::size_t i = 0; i < go->Components().size(); ++i) {
      if (!still()) return;
      Component* comp = go->Components()[i].get();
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
    GameObject* body = theirs.rigidbody ? theirs.rigidbody->GetGameObject() : nullptr;
    deliverTo(own, mine);
    if (body != own) deliverTo(body, mine);
  };
  side(p.a, p.b);
  side(p.b, p.a);
}

}  // namespace engine
