/*
 * Lends out copies of one original and takes them back for reuse, last in, first out. Push marks a
 * copy as parked, stacks it, runs its callbacks, then moves it away and deactivates it; Pop
 * activates a copy, clears the mark, and runs the caller's action and then the callbacks. Each
 * copy carries a PoolableObjectInfo that leads back to its pool. Start and Prewarm fill the stack
 * by the same CreateNewObject and Push that serve later requests.
 */
#include "game/util/object_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"
#include "game/util/custom_debug.h"
#include "game/util/pool_callback.h"
#include "game/util/pool_manager.h"
#include "game/util/poolable_object_info.h"

namespace game {

namespace {

// Appends the callbacks it finds to the shared list, calls f on just that range, then cuts the
// list back. If an outer call holds entries 0 to 2, a nested one starts at 3 and shrinks the list
// to 3 again. Entries are read by index because a nested call may reallocate the vector. The
// component queries must append, not clear.
template <class F>
void ForCallbacks(engine::GameObject* go, bool below, F&& f) {
  // One scratch list used as a stack, so a callback that pools something else nests safely and
  // pooling allocates nothing once the list has grown.
  static std::vector<IPoolCallback*> scratch;
  const std::size_t first = scratch.size();
  if (below) {
    go->GetComponentsInChildren(scratch, false);
  } else {
    go->GetComponents(scratch);
  }
  const std::size_t end = scratch.size();
  for (std::size_t i = first; i < end; ++i) f(scratch[i]);
  scratch.resize(first);
}

}  // namespace

engine::GameObject* ObjectPool::Prefab() const {
  // The referenced object wins; the template's root serves when `prefab` was filled in as a field
  // without going through SetPrefab.
  if (engine::GameObject* o = original_.Get()) return o;
  return prefab ? const_cast<engine::GameObject*>(prefab->Root()) : nullptr;
}

void ObjectPool::SetPrefab(std::shared_ptr<engine::Template> tmpl) {
  prefab = std::move(tmpl);
  original_.Reset(prefab ? prefab->MutableRoot() : nullptr);
}

void ObjectPool::SetPrefab(engine::GameObject* original) {
  // Dropping the template keeps Prefab() from falling back to it once the new original is gone.
  prefab.reset();
  original_.Reset(original);
}

void ObjectPool::Start() {
  // Set before the loop, so the first copies hang under this object and not under the manager's
  // shared root.
  Parent.Reset(GetGameObject());
  // Adds this many copies on top of those already parked: with 3 parked and a count of 5, the
  // stack ends at 8. Prewarm, in contrast, only tops up.
  for (int i = 0; i < preInstantiateCount; ++i) {
    if (engine::GameObject* copy = CreateNewObject()) Push(copy);
  }
}

engine::GameObject* ObjectPool::CreateNewObject() {
  engine::GameObject* original = Prefab();
  if (!original) {
    CustomDebug::LogError("Missing prefab in pool : " + GetGameObject()->Name(), this);
    return nullptr;
  }
  engine::Scene* scene = GetScene();
  engine::GameObject* copy = scene->Instantiate(*original);
  copy->SetName(original->Name());
  auto* info = copy->GetComponent<PoolableObjectInfo>();
  // A copy may already have this component from its original; it is then reused and pointed at
  // this pool.
  if (!info) info = copy->AddComponent<PoolableObjectInfo>();
  info->poolReference.Reset(this);
  return copy;
}

void ObjectPool::PushObject(engine::GameObject* go) { stack.emplace_back(go); }

engine::GameObject* ObjectPool::PopObject() {
  // A parked copy destroyed by someone else is skipped.
  while (!stack.empty()) {
    engine::GameObject* go = stack.back().Get();
    stack.pop_back();
    if (go && !go->IsDestroyPending()) return go;
  }
  return nullptr;
}

void ObjectPool::Prewarm(int count) {
  // Prewarm can run before Start, so it sets the same parent itself.
  if (!Parent) Parent.Reset(GetGameObject());
  while (GetObjectsCount() < count) {
    engine::GameObject* copy = CreateNewObject();
    // Without a copy the count would not grow and the loop would not end.
    if (!copy) return;
    Push(copy);
  }
}

int ObjectPool::GetObjectsCount() const { return static_cast<int>(stack.size()); }

engine::GameObject* ObjectPool::PopObjectForUnload() { return PopObject(); }

void ObjectPool::Push(engine::GameObject* go) {
  if (!go) return;
  auto* info = go->GetComponent<PoolableObjectInfo>();
  // An object that did not come from a pool is adopted by this one. An existing info keeps the
  // pool it already names.
  if (!info) {
    info = go->AddComponent<PoolableObjectInfo>();
    info->poolReference.Reset(this);
  }
  // Set before the callbacks run, so a callback that asks the info to return this object again is
  // ignored.
  info->inPool = true;
  PushObject(go);
  ForCallbacks(go, true, [](IPoolCallback* c) { c->OnReturnToPool(); });
  ForCallbacks(go, false, [](IPoolCallback* c) { c->OnPush(); });
  engine::Transform* t = go->GetTransform();
  t->SetPosition(GO_POOL_POSITION);
  engine::GameObject* parent = Parent.Get();
  if (!parent) parent = PoolManager::Instance()->PoolObjectsRoot();
  if (parent && t->Parent() != parent->GetTransform()) t->SetParent(parent->GetTransform(), true);
  go->SetActive(false);
  currentCount = GetObjectsCount();
}

engine::GameObject* ObjectPool::Pop(const PreAction& preAction) {
  engine::GameObject* go = PopObject();
  if (!go && autoExtend) go = CreateNewObject();
  if (!go) return nullptr;
  go->SetActive(true);
  if (auto* info = go->GetComponent<PoolableObjectInfo>()) info->inPool = false;
  // Runs before the callbacks, so they see the object as the caller prepared it.
  if (preAction) preAction(go);
  ForCallbacks(go, true, [](IPoolCallback* c) { c->OnCreateFromPool(); });
  ForCallbacks(go, false, [](IPoolCallback* c) { c->OnPop(); });
  currentCount = GetObjectsCount();
  return go;
}

void ObjectPool::Describe(engine::TypeBuilder<ObjectPool>& t) {
  t.Field("prefab", &ObjectPool::prefab);
  t.Field("preInstantiateCount", &ObjectPool::preInstantiateCount);
  t.Field("autoExtend", &ObjectPool::autoExtend);
}

}  // namespace game
