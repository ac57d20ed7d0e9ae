/*
 * Decides for callers whether a copy comes from a pool or is made fresh, and whether a returned
 * object is parked or destroyed. Clone looks for a pool through the original's own
 * PoolableObjectInfo, then through the PoolManager, and instantiates directly when neither yields
 * a copy. Templates are first given a pool of their own and then take the same path as live
 * objects.
 */
#include "game/util/object_pool_helper.h"

#include "engine/core/scene.h"
#include "game/util/object_pool.h"
#include "game/util/pool_manager.h"
#include "game/util/poolable_object_info.h"

namespace game {

engine::GameObject* ObjectPoolHelper::Clone(engine::GameObject* original, bool autocreatepool,
                                            const PreAction& preAction) {
  if (!original) return nullptr;
  ObjectPool* pool = nullptr;
  if (auto* info = original->GetComponent<PoolableObjectInfo>()) {
    // GetPool may create a pool even when autocreatepool is false; that flag matters just for
    // originals without the info component.
    pool = info->GetPool();
  } else if (autocreatepool) {
    if (PoolManager* manager = PoolManager::Instance()) pool = manager->PoolForObject(original);
  }
  engine::GameObject* copy = pool ? pool->Pop(preAction) : nullptr;
  if (copy) return copy;
  // Reached when there is no pool, or when it is empty and may not extend.
  engine::Scene* scene = original->GetScene() ? original->GetScene() : engine::Scene::Active();
  if (!scene) return nullptr;
  copy = scene->Instantiate(*original);
  copy->SetName(original->Name());
  return copy;
}

engine::GameObject* ObjectPoolHelper::Clone(const std::shared_ptr<engine::Template>& tmpl, bool autocreatepool,
                                            const PreAction& preAction) {
  if (!tmpl) return nullptr;
  if (autocreatepool && !tmpl->Root()->GetComponent<PoolableObjectInfo>()) {
    // The pool keeps the template alive for as long as it makes copies of it.
    if (PoolManager* manager = PoolManager::Instance()) manager->PoolForObject(tmpl);
  }
  // Lookup goes by the root's instance ID, so this call finds the pool registered above.
  return Clone(tmpl->MutableRoot(), autocreatepool, preAction);
}

void ObjectPoolHelper::Prewarm(const std::shared_ptr<engine::Template>& tmpl, int count) {
  if (!tmpl || count <= 0) return;
  PoolManager* manager = PoolManager::Instance();
  if (ObjectPool* pool = manager ? manager->PoolForObject(tmpl) : nullptr) pool->Prewarm(count);
}

void ObjectPoolHelper::ReturnToPool(engine::GameObject* go) {
  if (!go) return;
  if (auto* info = go->GetComponent<PoolableObjectInfo>()) {
    // An object with the info component is left to it and not destroyed here, even when it is
    // already parked.
    info->ReturnToPool();
    return;
  }
  engine::Scene::DestroyObject(go);
}

}  // namespace game
