#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// A row with a label and a button: a tap calls the row's callback.
class UIButtonWidget final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> text;  // the caption

  void Init(const std::string& labelText, const std::string& caption, engine::Delegate<void()> onClick);

  static void Describe(engine::TypeBuilder<UIButtonWidget>& t);
};

}  // namespace game
