#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Text;
}

namespace game {

// A heading between groups of rows.
class UISeparatorWidget final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::Text> label;

  void Init(const std::string& labelText);

  static void Describe(engine::TypeBuilder<UISeparatorWidget>& t);
};

}  // namespace game
