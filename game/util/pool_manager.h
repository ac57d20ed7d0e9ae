#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/util/singleton_component.h"

namespace game {

class ObjectPool;

// One pool per template, found by the template's identity.
class PoolManager final : public SingletonComponent<PoolManager> {
 public:
  // The existing manager, or a new object "PoolManager" carrying one (no warning, no auto-create root).
  static PoolManager* Instance();

  // The parking parent of pools without one, made on first use.
  engine::GameObject* PoolObjectsRoot();
  ObjectPool* FindPool(const engine::GameObject* original) const;
  // The pool of `original`, created when missing.
  ObjectPool* PoolForObject(engine::GameObject* original);
  ObjectPool* PoolForObject(const std::shared_ptr<engine::Template>& tmpl);
  void RemoveObjectPool(ObjectPool* pool);
  const std::vector<engine::Ref<ObjectPool>>& Pools() const { return pools; }

  void Awake() override;

  static void Describe(engine::TypeBuilder<PoolManager>& t);

 private:
  ObjectPool* AddPool(engine::GameObject* original, const std::shared_ptr<engine::Template>& tmpl);

  std::vector<engine::Ref<ObjectPool>> pools;
  std::map<std::int64_t, engine::Ref<ObjectPool>> poolMap;
  engine::Ref<engine::GameObject> poolObjectsRoot;
};

}  // namespace game
