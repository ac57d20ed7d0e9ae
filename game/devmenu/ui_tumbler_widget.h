#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Button;
class Graphic;
class Text;
}  // namespace engine

namespace game {

// A row with an on/off button that reads "ON" or "OFF"; a tap flips it and reports the new state.
class UITumblerWidget final : public engine::Component {
 public:
  static constexpr const char* ON = "ON";
  static constexpr const char* OFF = "OFF";

  // Designer data.
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Text> text;
  // The button's face takes these colours in the two states (none: it keeps its own).
  engine::Ref<engine::Graphic> face;
  engine::Color onColor = engine::Color(0.18f, 0.75f, 0.44f);
  engine::Color offColor = engine::Color(0.35f, 0.38f, 0.48f);

  void Init(const std::string& labelText, bool enabled, engine::Delegate<void(bool)> onChange);

  bool IsEnabled() const { return isEnabled; }

  static void Describe(engine::TypeBuilder<UITumblerWidget>& t);

 private:
  void Button_OnClick();
  void Show();

  engine::Delegate<void(bool)> onChange_;
  bool isEnabled = false;
};

}  // namespace game
