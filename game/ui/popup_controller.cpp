/*
 * Holds popup requests in a queue and opens them through TryShow, which runs after each request
 * and after a popup has hidden.
 */
#include "game/ui/popup_controller.h"

#include "engine/serialize/type_builder.h"

#include <utility>

namespace game {

void PopupController::Show(GuiPopupType type, bool isImmediately, const InitializeCallback& initializeCallback) {
  Show(type, isImmediately, false, initializeCallback);
}

void PopupController::Show(GuiPopupType type, bool isImmediately, bool allowDublicates,
                           const InitializeCallback& initializeCallback) {
  popupsQueue.push_back(QueueItem{type, allowDublicates, isImmediately, initializeCallback});
  TryShow();
}

void PopupController::TryShow() {
  if (popupsQueue.empty()) return;
  if (!IsAnyPopupActive()) {
    ShowItemFromQueue(0);
    return;
  }
  // While a popup is open, the oldest request that allows duplicates overtakes the others: with A
  // (not allowed) before B (allowed), B opens and A keeps its place.
  for (std::size_t i = 0; i < popupsQueue.size(); ++i) {
    if (popupsQueue[i].isAllowedDublicates) {
      ShowItemFromQueue(i);
      return;
    }
  }
}

PopupController::QueueItem PopupController::RemoveFromQuque(std::size_t index) {
  QueueItem item = std::move(popupsQueue[index]);
  popupsQueue.erase(popupsQueue.begin() + static_cast<std::ptrdiff_t>(index));
  return item;
}

void PopupController::ShowItemFromQueue(std::size_t index) {
  // The request leaves the queue before its popup is created, so a nested TryShow cannot open it
  // twice. It also ends the retry below, as each failed attempt shortens the queue by one.
  const QueueItem item = RemoveFromQuque(index);
  const std::int32_t order = NextOrder();
  GuiBasePopup* popup = CreateItem(item.popupType);
  if (!popup) {
    TryShow();  // a broken entry must not hold up the ones behind it
    return;
  }
  popup->SetOrder(order);
  PlaceOnCanvas(popup);
  popup->BaseInitialize(item.popupType, item.onInitalizeCallback);
  popup->Show(item.isImmediately);
}

void PopupController::Describe(engine::TypeBuilder<PopupController>& t) { DescribeController(t); }

}  // namespace game
