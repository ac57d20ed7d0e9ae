#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace game {

// A row with a label, a text field and a set button: the set button sends the field's text;
// finishing an edit alone sends nothing.
class UIInputWidget final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::Button> buttonSet;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::InputField> inputField;

  void Init(const std::string& labelText, engine::Delegate<void(const std::string&)> setValue);

  static void Describe(engine::TypeBuilder<UIInputWidget>& t);

 private:
  void ButtonSet_OnClick();

  engine::Delegate<void(const std::string&)> setValue_;
};

}  // namespace game
