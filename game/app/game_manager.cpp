/*
 * Keeps a list of touch-lock owners beside one flag and raises an event when that flag flips. It
 * also makes simple managers on demand: the content storage supplies a template, ObjectCreator
 * instantiates it under this manager's own object, and the result is initialized and cached by
 * type. Both the owners and the cached managers are held through Refs, so the code checks for ones
 * that have become null.
 */
#include "game/app/game_manager.h"

#include <algorithm>

#include "engine/core/enum_names.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/util/custom_debug.h"

namespace game {

ClassEvent<bool> GameManager::OnTouchLockChanged;

void GameManager::SetLocked(bool locked) {
  // A second owner locking, or an unlock while nothing is locked, stops here and raises no event.
  if (isTouchLocked == locked) return;
  isTouchLocked = locked;
  OnTouchLockChanged.Raise(locked);
}

void GameManager::LockTouches(const engine::Object* target) {
  const bool present = std::any_of(lockTouchObjects.begin(), lockTouchObjects.end(),
                                   [target](const engine::Ref<engine::Object>& r) { return r.Get() == target; });
  if (!present) lockTouchObjects.emplace_back(const_cast<engine::Object*>(target));
  SetLocked(true);
}

void GameManager::UnlockTouches(const engine::Object* target) {
  // Owners whose Ref has gone null can no longer unlock, so they are dropped along with the
  // target. If A and B lock, A disappears and B unlocks, the list is empty and the lock goes off.
  std::erase_if(lockTouchObjects, [](const engine::Ref<engine::Object>& r) { return r.Get() == nullptr; });
  std::erase_if(lockTouchObjects, [target](const engine::Ref<engine::Object>& r) { return r.Get() == target; });
  if (lockTouchObjects.empty()) SetLocked(false);
}

void GameManager::ForceUnlockTouches() {
  lockTouchObjects.clear();
  SetLocked(false);
}

SimpleManager* GameManager::GetSimpleManager(SimpleManagerType type) {
  if (auto it = managersCache.find(type); it != managersCache.end()) {
    // A null Ref falls through to creation, and the new manager then takes over the same map slot.
    if (SimpleManager* cached = it->second.Get()) return cached;
  }
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(type);
  if (!tmpl) {
    CustomDebug::LogErrorFormat("No SimpleManager {0}", engine::EnumName(type));
    return nullptr;
  }
  // Checked on the template: a copy without a manager would stay in the scene, one per request.
  if (!tmpl->Root() || !tmpl->Root()->GetComponent<SimpleManager>()) {
    CustomDebug::LogErrorFormat("No SimpleManager {0}: its template {1} has no SimpleManager component",
                                engine::EnumName(type), tmpl->Name());
    return nullptr;
  }
  SimpleManager* manager = ObjectCreator::CreateObject<SimpleManager>(tmpl.get(), GetGameObject(), false, true);
  if (!manager) return nullptr;
  manager->Initialize();
  managersCache[type].Reset(manager);
  return manager;
}

}  // namespace game
