/*
 * Runs the developer overlay, from making its object to switching between the floating button and
 * the panel. Prefab gives access to the template and the scene object made from it, both created
 * on demand. Once awake, the canvas listens to the button, the panel and the content's visibility
 * event, and polls F1. Opening and closing both go through ChangeDevMenuVisibility, which swaps
 * the two objects and then tells listeners.
 */
#include "game/devmenu/dev_canvas.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "game/devmenu/base_dev_content.h"
#include "game/devmenu/dev_menu.h"
#include "game/devmenu/draggable_button.h"
#include "game/util/custom_debug.h"

namespace game {

ClassEvent<bool> DevCanvas::OnDevContentEnable;

template <class T>
const std::shared_ptr<T>& DevCanvas::ResourceAsset<T>::Value() {
  // A failed load leaves the pointer empty, so the next call tries again; a request made before
  // the database exists does not spoil later ones.
  if (!asset_) {
    if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) asset_ = db->Load<T>(path_);
    if (!asset_) CustomDebug::LogError("DevCanvas: no resource \"" + path_ + "\"");
  }
  return asset_;
}

template <class C>
engine::GameObject* DevCanvas::ResourcePrefab<C>::Instantiate() {
  // The reference is checked for life, not just for being set, so an overlay that was destroyed is
  // made anew.
  if (engine::IsAlive(instance_)) return instance_.Get();
  engine::Scene* scene = engine::Scene::Active();
  const std::shared_ptr<engine::Template>& tmpl = Value();
  if (!scene || !tmpl || !tmpl->Root()) return nullptr;
  engine::GameObject* made = scene->Instantiate(*tmpl->Root());
  // Keeps the overlay through scene changes, so the stored instance goes on being reused.
  if (made) scene->DontDestroyOnLoad(made);
  instance_.Reset(made);
  return made;
}

template <class C>
C* DevCanvas::ResourcePrefab<C>::Instance() {
  engine::GameObject* go = Instantiate();
  return go ? go->GetComponent<C>() : nullptr;
}

// The members are defined in this file alone, so the prefab the other sources use is made here
// (dev_canvas.h declares it).
template class DevCanvas::ResourceAsset<engine::Template>;
template class DevCanvas::ResourcePrefab<DevCanvas>;

DevCanvas::ResourcePrefab<DevCanvas>& DevCanvas::Prefab() {
  // Built on the first call rather than during static initialization; the template itself is
  // loaded only when Value is first asked for.
  static ClassValue<ResourcePrefab<DevCanvas>> prefab{ResourcePrefab<DevCanvas>(PrefabPath)};
  return prefab.Get();
}

void DevCanvas::Describe(engine::TypeBuilder<DevCanvas>& t) {
  t.Field("buttonDevMenu", &DevCanvas::buttonDevMenu);
  t.Field("devMenu", &DevCanvas::devMenu);
  t.Field("eventSystemPrefab", &DevCanvas::eventSystemPrefab);
}

game::DevMenu* DevCanvas::DevMenu() const { return devMenu.Get(); }

DraggableButton* DevCanvas::ButtonDevMenu() const { return buttonDevMenu.Get(); }

bool DevCanvas::IsDevMenuShown() const {
  const game::DevMenu* panel = devMenu.Get();
  // A missing panel counts as closed.
  return panel && panel->GetGameObject()->ActiveSelf();
}

void DevCanvas::Awake() {
  if (DraggableButton* b = buttonDevMenu.Get())
    b->OnClick += engine::Delegate<void()>(this, &DevCanvas::ButtonDevMenu_OnClick);
  if (game::DevMenu* panel = devMenu.Get())
    panel->OnClose += engine::Delegate<void()>(this, &DevCanvas::DevMenu_OnClose);
  BaseDevContent::OnChangeDebugButtonVisibility +=
      engine::Delegate<void(bool)>(this, &DevCanvas::BaseDevContent_OnChangeDebugButtonVisibility);
  engine::Scene* scene = GetScene();
  // An event system is added only if the scene has none at this moment, and it is placed under the
  // overlay's own transform.
  if (scene && !engine::UiSystem::Of(*scene).CurrentEventSystem() && eventSystemPrefab && eventSystemPrefab->Root())
    scene->Instantiate(*eventSystemPrefab->Root(), GetTransform());
}

// Mirrors Awake with equal delegates. The button or panel may already be gone, hence the checks;
// the content event is static and would otherwise keep calling this destroyed canvas.
void DevCanvas::OnDestroy() {
  if (DraggableButton* b = buttonDevMenu.Get())
    b->OnClick -= engine::Delegate<void()>(this, &DevCanvas::ButtonDevMenu_OnClick);
  if (game::DevMenu* panel = devMenu.Get())
    panel->OnClose -= engine::Delegate<void()>(this, &DevCanvas::DevMenu_OnClose);
  BaseDevContent::OnChangeDebugButtonVisibility -=
      engine::Delegate<void(bool)>(this, &DevCanvas::BaseDevContent_OnChangeDebugButtonVisibility);
}

void DevCanvas::Update() {
  engine::Scene* scene = GetScene();
  const engine::Input* input = scene ? engine::UiSystem::Of(*scene).GetInput() : nullptr;
  // Acts on the press, so holding the key toggles once.
  if (input && input->GetKeyDown(engine::KeyCode::F1)) ChangeDevMenuVisibility(!IsDevMenuShown());
}

void DevCanvas::ButtonDevMenu_OnClick() { ChangeDevMenuVisibility(true); }

void DevCanvas::DevMenu_OnClose() { ChangeDevMenuVisibility(false); }

void DevCanvas::ChangeDevMenuVisibility(bool visible) {
  if (game::DevMenu* panel = devMenu.Get()) panel->GetGameObject()->SetActive(visible);
  if (DraggableButton* b = buttonDevMenu.Get()) b->GetGameObject()->SetActive(!visible);
  // Raised after both objects have switched, so a listener asking IsDevMenuShown gets the new
  // state. It is raised even when the state was already the requested one.
  OnDevContentEnable.Raise(visible);
}

// Changes only the button's image, while ChangeDevMenuVisibility sets whether its object is
// active. A button with a hidden image thus keeps that choice when the panel opens and closes.
void DevCanvas::BaseDevContent_OnChangeDebugButtonVisibility(bool isVisible) {
  DraggableButton* b = buttonDevMenu.Get();
  if (!b) return;
  if (isVisible) {
    b->ShowImage();
  } else {
    b->HideImage();
  }
}

}  // namespace game
