/*
 * Registers a screen's fields, which are just those DescribeItem shares.
 */
#include "game/ui/gui_base_screen.h"

#include "engine/serialize/type_builder.h"

namespace game {

void GuiBaseScreen::Describe(engine::TypeBuilder<GuiBaseScreen>& t) { DescribeItem(t); }

}  // namespace game
