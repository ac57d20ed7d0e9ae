#include "game/ui/gui_manager.h"

namespace game {

void GuiManager::Describe(engine::TypeBuilder<GuiManager>& t) {
  t.Field("screenController", &GuiManager::screenController);
  t.Field("inGame", &GuiManager::inGame);
}

}  // namespace game
