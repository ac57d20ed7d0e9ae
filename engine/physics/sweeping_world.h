#pragma once

// Private to engine/physics: Bullet's discrete world, sweeping compound bodies as well.

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet sweeps a fast body's motion with a sphere inside its shape, clamping the motion at the
// first hit and leaving a predictive contact for the solver, but only for a convex shape: a body of
// several colliders (a compound) would pass through a thin wall. Here each part of a fast compound
// is swept as a body of that part alone would be, and the compound stops at the first of their hits.
// Convex bodies go through Bullet's own code, in the same order, so they move exactly as before.
class SweepingWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // What a compound part of `smallest` extent needs: it is swept once it moves more than
  // kMotionThreshold of that in a step, with a sphere of kSphereRadius of it. The same fractions
  // make a convex body's settings.
  static constexpr btScalar kMotionThreshold = 0.5f;
  static constexpr btScalar kSphereRadius = 0.4f;
  static btScalar SmallestExtent(const btCollisionShape& shape);

  // Counted, so that a world without compounds leaves every body to Bullet's own loops. (A body's
  // shape does not change while it is in the world.)
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

  // Room for `objects` collision objects and `predictive` predictive contacts at once.
  void Reserve(int objects, int predictive) {
    m_collisionObjects.reserve(objects);
    m_nonStaticRigidBodies.reserve(objects);
    m_predictiveManifolds.reserve(predictive);
  }

 protected:
  void createPredictiveContacts(btScalar dt) override;
  void integrateTransforms(btScalar dt) override;

 private:
  struct Hit {
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};  // world, from what was hit toward the part
    int otherPart = -1;         // the part hit, when what was hit is a compound
  };

  // Runs `compound` for each awake dynamic compound body and Bullet's `convex` for each run of the
  // others between them.
  template <class Convex, class Compound>
  void EachBody(Convex&& convex, Compound&& compound);
  // The predicted pose of an awake dynamic compound; false when it moves too little to sweep.
  bool Predict(btRigidBody& body, btScalar dt, btTransform& predicted) const;
  // The first hit of part `part` moving from its place on `body` by `motion`.
  Hit SweepPart(btRigidBody& body, int part, const btVector3& motion) const;
  void AddPredictiveContact(btRigidBody& body, int part, const btVector3& motion, const Hit& hit);

  int compounds_ = 0;  // bodies in the world with compound shapes
};

}  // namespace engine
