#include "game/ui/ui_types.h"

#include "engine/serialize/type_builder.h"
#include "game/ui/gui_manager.h"
#include "game/ui/screen_controller.h"

namespace game {

void RegisterUiTypes() {
  using engine::TypeOf;
  TypeOf<GuiManager>();
  TypeOf<ScreenController>();
}

}  // namespace game
