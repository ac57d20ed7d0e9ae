/*
 * Calls TypeOf for the three utility types and drops the results, so the calls matter only for
 * their effect.
 */
#include "game/util/util_types.h"

#include "engine/serialize/type_builder.h"
#include "game/util/object_pool.h"
#include "game/util/pool_manager.h"
#include "game/util/poolable_object_info.h"

namespace game {

void RegisterUtilTypes() {
  engine::TypeOf<PoolManager>();
  engine::TypeOf<ObjectPool>();
  engine::TypeOf<PoolableObjectInfo>();
}

}  // namespace game
