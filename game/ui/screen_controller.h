#pragma once

#include <vector>

#include "game/app/gui_screen_type.h"
#include "game/ui/base_gui_controller.h"
#include "game/ui/gui_base_screen.h"

namespace game {

// Creates a new screen of the asked type for every Show, layered above the screens still on screen
// (also those still hiding), and destroys each once it has hidden.
class ScreenController final : public BaseGuiController<ScreenController, GuiBaseScreen, GuiScreenType> {
 public:
  // The new screen, or none (logged) when its template is missing or wrong.
  GuiBaseScreen* Show(GuiScreenType type, bool isImmediately, const InitializeCallback& initializeCallback = {});

  const std::vector<engine::Ref<GuiBaseScreen>>& ActualScreens() { return ActualItems(); }
  bool IsAnyScreenActive() { return !ActualItems().empty(); }

  static void Describe(engine::TypeBuilder<ScreenController>& t);
};

}  // namespace game
