#include "game/ui/ui_types.h"

#include "engine/serialize/type_builder.h"
#include "game/ui/canvas_helper.h"
#include "game/ui/gui_base_popup.h"
#include "game/ui/gui_base_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_visual_controller.h"
#include "game/ui/in_game_controller.h"
#include "game/ui/offset_cell.h"
#include "game/ui/opacity_cell.h"
#include "game/ui/popup_controller.h"
#include "game/ui/scale_cell.h"
#include "game/ui/screen_controller.h"
#include "game/ui/test_popup.h"

namespace game {

void RegisterUiTypes() {
  using engine::TypeOf;
  // The framework.
  TypeOf<GuiManager>();
  TypeOf<ScreenController>();
  TypeOf<PopupController>();
  TypeOf<InGameController>();
  TypeOf<CanvasHelper>();
  // Show and hide animation.
  TypeOf<GuiVisualController>();
  TypeOf<AnimatedCell>();
  TypeOf<OffsetCell>();
  TypeOf<OpacityCell>();
  TypeOf<ScaleCell>();
  // Items.
  TypeOf<GuiBaseScreen>();
  TypeOf<GuiBasePopup>();
  TypeOf<TestPopup>();
}

}  // namespace game
