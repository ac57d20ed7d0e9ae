#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"

namespace game {

// Sits on a full-screen interface element and hands its pointer presses, drags and releases to
// the touch manager as fingers. While touches are locked (a screen moving) the event system is
// switched off, so no pointer reaches any element.
class TouchesHandler final : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler {
 public:
  engine::Ref<engine::EventSystem> eventSystem;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData&) override {}
  void OnDrag(engine::PointerEventData& data) override;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<TouchesHandler>& t) { t.Field("eventSystem", &TouchesHandler::eventSystem); }

 private:
  void GameManager_OnTouchLockChanged(bool isLocked);
};

}  // namespace game
