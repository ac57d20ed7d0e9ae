/*
 * Passes the designer's sorting layers to the scene's UI system in Awake, then hands the interface
 * camera to the popup and screen controllers in Initialize. A controller that isn't set is
 * skipped.
 */
#include "game/ui/gui_manager.h"

#include "engine/core/scene.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/ui_system.h"

namespace game {

void GuiManager::Awake() {
  AlwaysExistingManager<GuiManager>::Awake();
  // An empty list leaves the UI system's layers as they are.
  if (!sortingLayers.empty() && GetScene()) engine::UiSystem::Of(*GetScene()).SetSortingLayers(sortingLayers);
}

void GuiManager::Initialize() {
  AlwaysExistingManager<GuiManager>::Initialize();
  if (PopupController* popups = Popups()) popups->Initialize(uiCamera.Get());
  if (ScreenController* screens = Screens()) screens->Initialize(uiCamera.Get());
}

void GuiManager::Describe(engine::TypeBuilder<GuiManager>& t) {
  t.Field("uiCamera", &GuiManager::uiCamera);
  t.Field("sortingLayers", &GuiManager::sortingLayers);
  t.Field("popupController", &GuiManager::popupController);
  t.Field("screenController", &GuiManager::screenController);
  t.Field("inGameController", &GuiManager::inGameController);
}

}  // namespace game
