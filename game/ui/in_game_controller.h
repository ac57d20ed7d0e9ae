#pragma once

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"

namespace game {

// The overlay under which characters put their nickname labels and announcer texts during a match.
class InGameController final : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<InGameController>&) {}
};

}  // namespace game
