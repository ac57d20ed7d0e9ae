#pragma once

#include "game/ui/gui_base_popup.h"

namespace engine {
class Button;
}

namespace game {

// The framework's sample popup: a panel with a close button.
class TestPopup final : public GuiBasePopup {
 public:
  engine::Ref<engine::Button> closeButton;  // designer data

  // Hides with animation; the close button calls it.
  void Hide() { GuiBasePopup::Hide(false); }
  using GuiBasePopup::Hide;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<TestPopup>& t);

 private:
  void CloseButton_OnClick() { Hide(); }
};

}  // namespace game
