/*
 * Keeps one pool per original object, keyed by instance ID, and makes pools on demand. Awake
 * collects the pools already placed below the manager; later requests go through PoolForObject,
 * which tries FindPool and falls back to AddPool. Two containers are kept in step: the list holds
 * each known pool, while the map holds those that can be looked up by original.
 */
#include "game/util/pool_manager.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/util/custom_debug.h"
#include "game/util/object_pool.h"

namespace game {

// Null when there is neither a manager nor an active scene, so callers must check.
PoolManager* PoolManager::Instance() {
  if (PoolManager* existing = InstanceIfExist()) return existing;
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) return nullptr;
  return scene->CreateGameObject("PoolManager")->AddComponent<PoolManager>();
}

void PoolManager::Awake() {
  SingletonComponent<PoolManager>::Awake();
  std::vector<ObjectPool*> found;
  GetGameObject()->GetComponentsInChildren(found, true);
  for (ObjectPool* pool : found) {
    // Every pool below is one of ours; only those with a template can be found by it.
    pools.emplace_back(pool);
    engine::GameObject* original = pool->Prefab();
    if (!original) {
      CustomDebug::LogError("Missing prefab in pool : " + pool->GetGameObject()->Name(), pool);
      continue;
    }
    // emplace leaves an existing entry alone: of two pools with the same original, the first found
    // answers lookups and the second stays only in the list.
    auto [it, inserted] = poolMap.emplace(original->GetInstanceID(), engine::Ref<ObjectPool>(pool));
    if (!inserted) CustomDebug::LogError("Duplicate : " + original->Name(), pool);
  }
}

engine::GameObject* PoolManager::PoolObjectsRoot() {
  if (engine::GameObject* root = poolObjectsRoot.Get()) return root;
  poolObjectsRoot.Reset(GetScene()->CreateGameObject("PoolObjectsRoot", GetTransform()));
  return poolObjectsRoot.Get();
}

ObjectPool* PoolManager::FindPool(const engine::GameObject* original) const {
  if (!original) return nullptr;
  auto it = poolMap.find(original->GetInstanceID());
  // A stored reference can itself yield null; callers then see the same result as for an unknown
  // original.
  return it == poolMap.end() ? nullptr : it->second.Get();
}

ObjectPool* PoolManager::AddPool(engine::GameObject* original, const std::shared_ptr<engine::Template>& tmpl) {
  engine::GameObject* go = GetScene()->CreateGameObject(original->Name() + "Pool", GetTransform());
  go->GetTransform()->SetPosition(glm::vec3(0.0f));
  auto* pool = go->AddComponent<ObjectPool>();
  if (tmpl) {
    pool->SetPrefab(tmpl);
  } else {
    pool->SetPrefab(original);
  }
  // Lets Pop make a copy when nothing is parked, as this new pool starts with none.
  pool->autoExtend = true;
  pools.emplace_back(pool);
  // Assigns rather than emplaces, so an entry whose reference has gone null is replaced.
  poolMap[original->GetInstanceID()].Reset(pool);
  return pool;
}

ObjectPool* PoolManager::PoolForObject(engine::GameObject* original) {
  if (!original) return nullptr;
  if (ObjectPool* pool = FindPool(original)) return pool;
  return AddPool(original, nullptr);
}

ObjectPool* PoolManager::PoolForObject(const std::shared_ptr<engine::Template>& tmpl) {
  if (!tmpl) return nullptr;
  if (ObjectPool* pool = FindPool(tmpl->Root())) return pool;
  // The lookup above uses Root() and the new entry MutableRoot(); both must give the same instance
  // ID, or each request would add another pool.
  return AddPool(tmpl->MutableRoot(), tmpl);
}

// Only forgets the pool in both containers; its object is not destroyed here.
void PoolManager::RemoveObjectPool(ObjectPool* pool) {
  if (!pool) return;
  std::erase_if(pools, [pool](const engine::Ref<ObjectPool>& p) { return p.Get() == pool; });
  std::erase_if(poolMap, [pool](const auto& entry) { return entry.second.Get() == pool; });
}

void PoolManager::Describe(engine::TypeBuilder<PoolManager>&) {}

}  // namespace game
