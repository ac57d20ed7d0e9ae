#pragma once

#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"
#include "game/ui/screen_controller.h"

namespace game {

// The always-existing manager of the user interface: it owns the screen controller (and, with the
// screen framework, the popup and in-game controllers and the interface camera).
class GuiManager final : public AlwaysExistingManager<GuiManager> {
 public:
  engine::Ref<ScreenController> screenController;  // designer data

  ScreenController* Screens() const { return screenController.Get(); }

  static void Describe(engine::TypeBuilder<GuiManager>& t);
};

}  // namespace game
