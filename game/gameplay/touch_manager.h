#pragma once

#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"

namespace game {

// The always-existing manager of touch input. Turning touches into steering events is built with
// player control; at start-up it exists, is initialised and joins the update hub.
class TouchManager final : public AlwaysExistingManager<TouchManager> {
 public:
  static void Describe(engine::TypeBuilder<TouchManager>&) {}
};

}  // namespace game
