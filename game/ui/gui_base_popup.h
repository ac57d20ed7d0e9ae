#pragma once

#include <functional>

#include "game/app/gui_popup_type.h"
#include "game/ui/gui_base_global_item.h"

namespace game {

// An item shown over the screens; the popup controller queues them.
class GuiBasePopup : public GuiBaseGlobalItem<GuiBasePopup> {
 public:
  GuiPopupType PopupType() const { return popupType; }

  void BaseInitialize(GuiPopupType type, const std::function<void(GuiBasePopup*)>& initializeCallback) {
    popupType = type;
    OnInitialize();
    if (initializeCallback) initializeCallback(this);
  }

  static void Describe(engine::TypeBuilder<GuiBasePopup>& t);

 protected:
  virtual void OnInitialize() {}

 private:
  GuiPopupType popupType = GuiPopupType::None;
};

}  // namespace game
