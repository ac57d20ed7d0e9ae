/*
 * Switches off the canvases of the in-game overlay, the screens and the popups, and remembers each
 * one so that disabling the component can switch on again those that still exist. HideAll runs on
 * enabling and again at every LateUpdate.
 */
#include "game/devmenu/hidden_interface.h"

#include <initializer_list>

#include "engine/core/game_object.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "game/ui/gui_manager.h"

namespace game {

void HiddenInterface::OnEnable() { HideAll(); }

// A screen shown meanwhile switches its canvas on; it is off again before anything is drawn.
void HiddenInterface::LateUpdate() { HideAll(); }

void HiddenInterface::OnDisable() {
  for (const auto& ref : hidden)
    if (engine::Canvas* canvas = ref.Get()) canvas->SetEnabled(true);
  hidden.clear();
}

void HiddenInterface::HideAll() {
  const GuiManager* gui = GetComponent<GuiManager>();
  if (!gui) return;
  for (engine::Component* part :
       std::initializer_list<engine::Component*>{gui->InGame(), gui->Screens(), gui->Popups()}) {
    if (!part) continue;
    scratch.clear();
    part->GetGameObject()->GetComponentsInChildren(scratch, true);
    for (engine::Canvas* canvas : scratch) {
      // A canvas already off is not recorded, so one the game itself turned off stays off
      // afterwards.
      if (!canvas->Enabled()) continue;
      canvas->SetEnabled(false);
      hidden.emplace_back(canvas);
    }
  }
  // Drops references to destroyed canvases, so the list does not grow as screens come and go.
  std::erase_if(hidden, [](const engine::Ref<engine::Canvas>& ref) { return !ref; });
}

void HiddenInterface::Describe(engine::TypeBuilder<HiddenInterface>&) {}

}  // namespace game
