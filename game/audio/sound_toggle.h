#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Button;
class Graphic;
class Text;
}  // namespace engine

namespace game {

// The player's sound switch on a screen: a click flips the "Sound" preference; the label and the
// face show what it is now, also when something else changed it.
class SoundToggle final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Graphic> face;
  std::string onText = "SOUND ON";
  std::string offText = "SOUND OFF";
  engine::Color onColor = engine::Color::White();
  engine::Color offColor = engine::Color::White();

  void Button_OnClick();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<SoundToggle>& t);

 private:
  void SoundManager_OnSoundEnabledChanged(bool enabled);
};

}  // namespace game
