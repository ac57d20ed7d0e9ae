/*
 * Asks the type registry for each component of the developer menu and the debug drawing in turn
 * and keeps none of the answers: the call itself is what matters.
 */
#include "game/devmenu/devmenu_types.h"

#include "engine/serialize/type_builder.h"
#include "game/devmenu/custom_gui.h"
#include "game/devmenu/debug_overlay.h"
#include "game/devmenu/dev_canvas.h"
#include "game/devmenu/dev_menu.h"
#include "game/devmenu/dev_tools.h"
#include "game/devmenu/draggable_button.h"
#include "game/devmenu/hidden_interface.h"
#include "game/devmenu/ui_button_widget.h"
#include "game/devmenu/ui_color_widget.h"
#include "game/devmenu/ui_input_widget.h"
#include "game/devmenu/ui_separator_widget.h"
#include "game/devmenu/ui_slider_widget.h"
#include "game/devmenu/ui_switch_widget.h"
#include "game/devmenu/ui_tumbler_widget.h"
#include "game/devmenu/widgets_list.h"

namespace game {

// Meant to run before the first template that names one of these components is loaded. A component
// added to this folder for use in templates needs its own line here.
void RegisterDevmenuTypes() {
  engine::TypeOf<DevCanvas>();
  engine::TypeOf<DevMenu>();
  engine::TypeOf<DraggableButton>();
  engine::TypeOf<WidgetsList>();
  engine::TypeOf<UIButtonWidget>();
  engine::TypeOf<UIColorWidget>();
  engine::TypeOf<UIInputWidget>();
  engine::TypeOf<UISeparatorWidget>();
  engine::TypeOf<UISliderWidget>();
  engine::TypeOf<UISwitchWidget>();
  engine::TypeOf<UITumblerWidget>();
  engine::TypeOf<CustomGUI>();
  engine::TypeOf<DebugOverlay>();
  engine::TypeOf<DevTools>();
  engine::TypeOf<HiddenInterface>();
}

}  // namespace game
