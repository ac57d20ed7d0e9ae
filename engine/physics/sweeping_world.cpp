#include "engine/physics/sweeping_world.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

namespace engine {

namespace {

// The first surface a swept sphere meets, among the objects its body would collide with and be
// pushed by (triggers and what the layers keep apart are passed through); a hit while moving away
// from or along a surface is none.
struct FirstHit final : btCollisionWorld::ClosestConvexResultCallback {
  FirstHit(btCollisionObject& self, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairCache,
           btDispatcher& d, btScalar allowed)
      : ClosestConvexResultCallback(from, to),
        me(&self),
        pairs(&pairCache),
        dispatcher(&d),
        allowedPenetration(allowed) {
    m_collisionFilterGroup = self.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = self.getBroadphaseHandle()->m_collisionFilterMask;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    if (pairs->getOverlapFilterCallback() && !pairs->needsBroadphaseCollision(proxy, me->getBroadphaseHandle()))
      return false;
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return dispatcher->needsCollision(me, other) && dispatcher->needsResponse(me, other);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    if (result.m_hitCollisionObject == me || !result.m_hitCollisionObject->hasContactResponse()) return 1;
    const btVector3 normal =
        normalInWorldSpace ? result.m_hitNormalLocal
                           : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1;
    part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  btCollisionObject* me;
  btOverlappingPairCache* pairs;
  btDispatcher* dispatcher;
  btScalar allowedPenetration;
  int part = -1;  // of a compound hit
};

}  // namespace

btScalar SweepingWorld::SmallestExtent(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = hi - lo;
  return std::min({extent.x(), extent.y(), extent.z()});
}

namespace {
int CompoundsIn(const btRigidBody& body) {
  return body.getCollisionShape() && body.getCollisionShape()->isCompound() ? 1 : 0;
}
}  // namespace

void SweepingWorld::addRigidBody(btRigidBody* body) {
  compounds_ += CompoundsIn(*body);
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void SweepingWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  compounds_ += CompoundsIn(*body);
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void SweepingWorld::removeRigidBody(btRigidBody* body) {
  compounds_ -= CompoundsIn(*body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

template <class Convex, class Compound>
void SweepingWorld::EachBody(Convex&& convex, Compound&& compound) {
  const int n = m_nonStaticRigidBodies.size();
  if (n == 0) return;
  btRigidBody** bodies = &m_nonStaticRigidBodies[0];
  if (compounds_ == 0) {
    convex(bodies, n);
    return;
  }
  int start = 0;
  for (int i = 0; i < n; ++i) {
    // A body asleep or not dynamic is passed over by Bullet's code too, so its shape is not even
    // read (most of a settled field).
    const btRigidBody& body = *bodies[i];
    if (!body.isActive() || body.isStaticOrKinematicObject() || !body.getCollisionShape()->isCompound()) continue;
    if (i > start) convex(bodies + start, i - start);
    compound(*bodies[i]);
    start = i + 1;
  }
  if (n > start) convex(bodies + start, n - start);
}

bool SweepingWorld::Predict(btRigidBody& body, btScalar dt, btTransform& predicted) const {
  body.predictIntegratedTransform(dt, predicted);
  const btScalar threshold = body.getCcdSquareMotionThreshold();
  return getDispatchInfo().m_useContinuous && threshold > 0 &&
         (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2() > threshold;
}

SweepingWorld::Hit SweepingWorld::SweepPart(btRigidBody& body, int part, const btVector3& motion) const {
  const auto& compound = static_cast<const btCompoundShape&>(*body.getCollisionShape());
  const btScalar smallest = SmallestExtent(*compound.getChildShape(part));
  // A part that moves less than this cannot pass through what it would otherwise touch.
  if (motion.length() <= kMotionThreshold * smallest) return {};
  const btTransform& pose = body.getWorldTransform();
  const btVector3 from = pose * compound.getChildTransform(part).getOrigin();
  // Sweeps move the sphere only; the turn of the step is left out, as for convex bodies.
  FirstHit hit(body, from, from + motion, *m_broadphasePairCache->getOverlappingPairCache(), *m_dispatcher1,
               getDispatchInfo().m_allowedCcdPenetration);
  const btSphereShape sphere(kSphereRadius * smallest);
  convexSweepTest(&sphere, btTransform(pose.getBasis(), from), btTransform(pose.getBasis(), from + motion), hit);
  if (!hit.hasHit() || hit.m_closestHitFraction >= 1) return {};
  return {hit.m_hitCollisionObject, hit.m_closestHitFraction, hit.m_hitNormalWorld, hit.part};
}

// The solver's contact between the part's sphere, where it is, and the surface it would meet: the
// body may close the gap within the step but not go further.
void SweepingWorld::AddPredictiveContact(btRigidBody& body, int part, const btVector3& motion, const Hit& hit) {
  const auto& compound = static_cast<const btCompoundShape&>(*body.getCollisionShape());
  const btVector3 local = compound.getChildTransform(part).getOrigin();
  const btVector3 from = body.getWorldTransform() * local;
  const btVector3 travel = motion * hit.fraction;
  const btVector3 onB = from + travel;
  btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, hit.object);
  m_predictiveManifolds.push_back(manifold);
  btManifoldPoint point(local, hit.object->getWorldTransform().inverse() * onB, hit.normal, travel.dot(-hit.normal));
  point.m_index0 = part;
  point.m_index1 = hit.otherPart;
  btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
  added.m_combinedRestitution = 0;
  added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, hit.object);
  added.m_positionWorldOnA = from;
  added.m_positionWorldOnB = onB;
}

void SweepingWorld::createPredictiveContacts(btScalar dt) {
  releasePredictiveContacts();
  EachBody([&](btRigidBody** bodies, int n) { createPredictiveContactsInternal(bodies, n, dt); },
           [&](btRigidBody& body) {
             body.setHitFraction(1);
             btTransform predicted;
             if (!Predict(body, dt, predicted)) return;
             const btVector3 motion = predicted.getOrigin() - body.getWorldTransform().getOrigin();
             const int parts = static_cast<const btCompoundShape*>(body.getCollisionShape())->getNumChildShapes();
             for (int part = 0; part < parts; ++part) {
               const Hit hit = SweepPart(body, part, motion);
               if (hit.object) AddPredictiveContact(body, part, motion, hit);
             }
           });
}

void SweepingWorld::integrateTransforms(btScalar dt) {
  EachBody([&](btRigidBody** bodies, int n) { integrateTransformsInternal(bodies, n, dt); },
           [&](btRigidBody& body) {
             body.setHitFraction(1);
             btTransform predicted;
             if (Predict(body, dt, predicted)) {
               // Only as far as the first part's first hit, whose predictive contact the solver saw.
               const btVector3 motion = predicted.getOrigin() - body.getWorldTransform().getOrigin();
               const int parts = static_cast<const btCompoundShape*>(body.getCollisionShape())->getNumChildShapes();
               btScalar first = 1;
               for (int part = 0; part < parts; ++part) first = std::min(first, SweepPart(body, part, motion).fraction);
               if (first < 1) {
                 body.setHitFraction(first);
                 body.predictIntegratedTransform(dt * first, predicted);
                 body.setHitFraction(0);
               }
             }
             body.proceedToTransform(predicted);
           });
}

}  // namespace engine
