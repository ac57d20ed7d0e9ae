/*
 * Links an object to its pool, looking one up or creating it on demand when GetPool is called, and
 * hands the object back through Push.
 */
#include "game/util/poolable_object_info.h"

#include "game/util/object_pool.h"
#include "game/util/pool_manager.h"

namespace game {

ObjectPool* PoolableObjectInfo::GetPool() {
  CheckPool();
  return poolReference.Get();
}

void PoolableObjectInfo::CheckPool() {
  if (poolReference) return;
  if (PoolManager* manager = PoolManager::Instance()) poolReference.Reset(manager->PoolForObject(GetGameObject()));
}

void PoolableObjectInfo::ReturnToPool() {
  // Reads the reference directly, because GetPool would create a pool just to return the object.
  ObjectPool* pool = poolReference.Get();
  if (inPool || !pool) return;
  pool->Push(GetGameObject());
}

void PoolableObjectInfo::Describe(engine::TypeBuilder<PoolableObjectInfo>&) {}

}  // namespace game
