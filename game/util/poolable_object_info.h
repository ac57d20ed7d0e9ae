#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/serialize/serialize_fwd.h"

namespace game {

class ObjectPool;

// Marks a pooled copy: which pool it belongs to and whether it is parked.
class PoolableObjectInfo : public engine::Component {
 public:
  engine::Ref<ObjectPool> poolReference;
  bool inPool = false;

  ObjectPool* GetPool();
  // Gives the object back to its pool, unless it is parked already or has no pool.
  void ReturnToPool();
  // Without a pool yet: the pool made for this object itself.
  void CheckPool();
  engine::Transform* CachedTransform() const { return GetTransform(); }

  static void Describe(engine::TypeBuilder<PoolableObjectInfo>& t);
};

}  // namespace game
