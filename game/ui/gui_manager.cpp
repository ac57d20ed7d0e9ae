#include "game/ui/gui_manager.h"

#include "engine/serialize/type_builder.h"

namespace game {

void GuiManager::Describe(engine::TypeBuilder<GuiManager>& t) {
  t.Field("screenController", &GuiManager::screenController);
}

}  // namespace game
