#pragma once

#include "engine/core/component.h"
#include "engine/serialize/type_builder.h"

namespace game {

// Marks the playfield's boundary walls; a character touching one loses its running charge.
class Border final : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Border>&) {}
};

}  // namespace game
