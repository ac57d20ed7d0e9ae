#pragma once

// Private to engine/physics: Bullet's solver, with room made ahead.

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's sequential-impulse solver keeps its working lists between steps, but grows several of
// them to exactly the largest group it has solved so far, so a match that wakes a few more bodies
// than ever before allocates again. Reserve makes that room once.
class ReservingSolver final : public btSequentialImpulseConstraintSolver {
 public:
  void Reserve(int bodies, int contacts) {
    m_tmpSolverBodyPool.reserve(bodies + 1);  // and the one that stands for everything static
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts);
  }
};

}  // namespace engine
