#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class ColorPicker;
class Text;
}  // namespace engine

namespace game {

// A row with a label and a colour picker: each colour the user picks goes to the callback.
class UIColorWidget final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::ColorPicker> colorPicker;
  engine::Ref<engine::Text> label;

  void Init(const std::string& labelText, const engine::Color& currentColor,
            engine::Delegate<void(const engine::Color&)> onChange);

  static void Describe(engine::TypeBuilder<UIColorWidget>& t);
};

}  // namespace game
