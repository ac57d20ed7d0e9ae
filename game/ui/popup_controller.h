#pragma once

#include <vector>

#include "game/app/gui_popup_type.h"
#include "game/ui/base_gui_controller.h"
#include "game/ui/gui_base_popup.h"

namespace game {

// Popups wait their turn: a requested popup opens when none is open, or at once above the open
// ones when it allows duplicates; the others open one by one, oldest first, as the open ones hide.
class PopupController final : public BaseGuiController<PopupController, GuiBasePopup, GuiPopupType> {
 public:
  struct QueueItem {
    GuiPopupType popupType = GuiPopupType::None;
    bool isAllowedDublicates = false;
    bool isImmediately = false;
    InitializeCallback onInitalizeCallback;
  };

  void Show(GuiPopupType type, bool isImmediately, const InitializeCallback& initializeCallback = {});
  void Show(GuiPopupType type, bool isImmediately, bool allowDublicates,
            const InitializeCallback& initializeCallback = {});

  const std::vector<QueueItem>& PopupsQueue() const { return popupsQueue; }
  const std::vector<engine::Ref<GuiBasePopup>>& ActualPopups() { return ActualItems(); }
  bool IsAnyPopupActive() { return !ActualItems().empty(); }

  static void Describe(engine::TypeBuilder<PopupController>& t);

 protected:
  void AfterItemHided() override { TryShow(); }

 private:
  // Opens at most one waiting popup.
  void TryShow();
  void ShowItemFromQueue(std::size_t index);
  QueueItem RemoveFromQuque(std::size_t index);

  std::vector<QueueItem> popupsQueue;
};

}  // namespace game
