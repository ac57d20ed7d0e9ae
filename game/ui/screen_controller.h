#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/gui_screen_type.h"

namespace game {

// Creates and shows screens from the content storage's screen templates. The layered, animated
// screen framework builds on this; for now a screen is created under `root` (or this object) and
// left to its own components.
class ScreenController : public engine::Component {
 public:
  engine::Ref<engine::Transform> root;  // designer data: parent of new screens

  // The screen object, or none when the storage has no template for `type` (logged).
  engine::GameObject* Show(GuiScreenType type, bool isImmediately);

  static void Describe(engine::TypeBuilder<ScreenController>& t);
};

}  // namespace game
