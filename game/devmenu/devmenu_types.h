#pragma once

namespace game {

// The component types of the developer menu and the debug drawing, for templates.
void RegisterDevmenuTypes();

}  // namespace game
