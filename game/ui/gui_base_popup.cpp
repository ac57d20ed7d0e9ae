#include "game/ui/gui_base_popup.h"

namespace game {

void GuiBasePopup::Describe(engine::TypeBuilder<GuiBasePopup>& t) { DescribeItem(t); }

}  // namespace game
