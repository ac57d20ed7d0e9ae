#include "game/app/game_manager.h"

#include <algorithm>

#include "game/app/application_manager.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/progression/levels_manager.h"
#include "game/ui/gui_manager.h"
#include "game/util/custom_debug.h"

namespace game {

engine::Event<bool> GameManager::OnTouchLockChanged;

namespace {
engine::Delegate<void()> StartedHandler(GameManager* manager, void (GameManager::*handler)()) {
  return engine::Delegate<void()>(manager, handler);
}
}  // namespace

void GameManager::Initialize() {
  AlwaysExistingManager<GameManager>::Initialize();
  ApplicationManager::OnApplicationStarted +=
      StartedHandler(this, &GameManager::ApplicationManager_OnApplicationStarted);
}

void GameManager::OnDestroy() {
  // The subscription lasts the manager's life; a destroyed manager must not be called.
  ApplicationManager::OnApplicationStarted -=
      StartedHandler(this, &GameManager::ApplicationManager_OnApplicationStarted);
  AlwaysExistingManager<GameManager>::OnDestroy();
}

void GameManager::ApplicationManager_OnApplicationStarted() {
  if (GuiManager* gui = GuiManager::Instance()) {
    if (ScreenController* screens = gui->Screens()) screens->Show(GuiScreenType::Start, false);
  }
  if (LevelsManager* levels = LevelsManager::Instance()) levels->CreateLevel();
}

void GameManager::SetLocked(bool locked) {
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
