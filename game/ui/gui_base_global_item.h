#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "game/ui/gui_visual_controller.h"
#include "game/ui/showing_state.h"
#include "game/util/class_state.h"

namespace game {

// Base of every screen and popup (T is GuiBaseScreen or GuiBasePopup): the item's canvases and
// their layering, its show and hide through its visual controller, and the moments of its life:
// start-showing, showed, start-hiding and hided, each with a hook for subclasses, one-shot
// callbacks and a class-level event shared by all items of the kind.
template <class T>
class GuiBaseGlobalItem : public engine::Component {
 public:
  using ItemCallback = std::function<void(T*)>;

  static inline ClassEvent<T*> OnStartShowing;
  static inline ClassEvent<T*> OnShowed;
  static inline ClassEvent<T*> OnStartHiding;
  static inline ClassEvent<T*> OnHided;

  // Designer data.
  std::vector<engine::Ref<engine::Canvas>> canvases;  // follow Order; every canvas of the item when empty
  bool allowOverrideLayerName = true;
  engine::Ref<GuiVisualController> visualController;  // none: shows and hides at once

  void AddStartShowingCallback(ItemCallback callback) { startShowingCallbacks.push_back(std::move(callback)); }
  void AddShowedCallback(ItemCallback callback) { showedCallbacks.push_back(std::move(callback)); }
  void AddStartHidingCallback(ItemCallback callback) { startHidingCallbacks.push_back(std::move(callback)); }
  void AddHidedCallback(ItemCallback callback) { hidedCallbacks.push_back(std::move(callback)); }

  // Every element jumps to hidden, then animates in (at once when immediate).
  void Show(bool isImmediately) {
    if (GetGameObject()->IsDestroyPending()) return;
    if (GuiVisualController* visual = visualController.Get()) visual->HideImmediately();
    RaiseStartShowing();
    Animate(true, isImmediately);
  }
  // Ignored once the item has hidden: it is on its way out of the scene.
  void Hide(bool isImmediately) {
    if (itemState == ShowingState::Hided || GetGameObject()->IsDestroyPending()) return;
    RaiseStartHiding();
    Animate(false, isImmediately);
  }

  // None until shown; then Showing, Showed, Hiding and Hided as the item goes.
  ShowingState ItemState() const { return itemState; }

  // Every canvas of `canvases` keeps its own order from the template on top of the item's Order,
  // held within the 32-bit range so an item near either end never wraps round.
  std::int32_t Order() const { return order; }
  void SetOrder(std::int32_t value) {
    if (value == order) return;
    AffectOrder(static_cast<std::int64_t>(value) - order);
    order = value;
  }

  engine::Canvas* RootCanvas() {
    if (!rootCanvas) rootCanvas.Reset(GetComponent<engine::Canvas>());
    return rootCanvas.Get();
  }
  std::string CurrentSotringLayerName() {
    engine::Canvas* canvas = RootCanvas();
    return canvas ? canvas->SortingLayerName() : std::string();
  }
  void SetCurrentSotringLayerName(const std::string& name) {
    if (!allowOverrideLayerName) return;
    if (engine::Canvas* canvas = RootCanvas()) canvas->SetSortingLayerName(name);
  }

  // Every canvas on the item's object and below it, inactive ones included.
  void FillCanvases() {
    std::vector<engine::Canvas*> found;
    GetGameObject()->GetComponentsInChildren(found, true);
    canvases.assign(found.begin(), found.end());
  }

 protected:
  virtual void WasStartShowing() {}
  virtual void WasShowed() {}
  virtual void WasStartHiding() {}
  virtual void WasHided() {}

  void RaiseStartShowing() {
    Raise(ShowingState::Showing, &GuiBaseGlobalItem::WasStartShowing, startShowingCallbacks, OnStartShowing);
  }
  void RaiseShowed() { Raise(ShowingState::Showed, &GuiBaseGlobalItem::WasShowed, showedCallbacks, OnShowed); }
  void RaiseStartHiding() {
    Raise(ShowingState::Hiding, &GuiBaseGlobalItem::WasStartHiding, startHidingCallbacks, OnStartHiding);
  }
  void RaiseHided() { Raise(ShowingState::Hided, &GuiBaseGlobalItem::WasHided, hidedCallbacks, OnHided); }

  void AffectOrder(std::int64_t delta) {
    if (canvases.empty()) FillCanvases();
    for (const auto& ref : canvases) {
      engine::Canvas* canvas = ref.Get();
      if (!canvas) continue;
      const std::int64_t current = canvas->SortingOrder();
      auto [it, added] = ownOrders.try_emplace(canvas, current - order);
      // An order changed from outside since the item last set it becomes the canvas's own.
      if (!added && Saturate(it->second + order) != current) it->second = current - order;
      canvas->SetSortingOrder(Saturate(it->second + order + delta));
    }
  }

  static void DescribeItem(engine::TypeBuilder<T>& t) {
    t.Field("canvases", &GuiBaseGlobalItem::canvases);
    t.Field("allowOverrideLayerName", &GuiBaseGlobalItem::allowOverrideLayerName);
    t.Field("visualController", &GuiBaseGlobalItem::visualController);
  }

 private:
  static std::int32_t Saturate(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
  }

  T* Self() { return static_cast<T*>(this); }

  void Animate(bool showing, bool isImmediately) {
    engine::Ref<GuiBaseGlobalItem> self(this);
    auto done = [self, showing] {
      if (GuiBaseGlobalItem* item = self.Get()) showing ? item->RaiseShowed() : item->RaiseHided();
    };
    GuiVisualController* visual = visualController.Get();
    if (!visual) {
      done();
    } else if (showing) {
      visual->Show(isImmediately, done);
    } else {
      visual->Hide(isImmediately, done);
    }
  }

  void Raise(ShowingState state, void (GuiBaseGlobalItem::*hook)(), std::vector<ItemCallback>& oneShot,
             engine::Event<T*>& event) {
    itemState = state;
    (this->*hook)();
    std::vector<ItemCallback> callbacks = std::move(oneShot);
    oneShot.clear();
    for (const ItemCallback& callback : callbacks)
      if (callback) callback(Self());
    event.Raise(Self());
  }

  std::vector<ItemCallback> startShowingCallbacks;
  std::vector<ItemCallback> showedCallbacks;
  std::vector<ItemCallback> startHidingCallbacks;
  std::vector<ItemCallback> hidedCallbacks;
  std::map<const engine::Canvas*, std::int64_t> ownOrders;  // each canvas's order before the item's
  engine::Ref<engine::Canvas> rootCanvas;
  std::int32_t order = 0;
  ShowingState itemState = ShowingState::None;
};

}  // namespace game
