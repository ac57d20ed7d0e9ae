/*
 * Registers a popup's fields, which are just those DescribeItem shares.
 */
#include "game/ui/gui_base_popup.h"

#include "engine/serialize/type_builder.h"

namespace game {

void GuiBasePopup::Describe(engine::TypeBuilder<GuiBasePopup>& t) { DescribeItem(t); }

}  // namespace game
