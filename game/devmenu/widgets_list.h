#pragma once

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class GameObject;
}

namespace game {

// The rows of the developer menu, stacked top to bottom in the order they were created (each as
// tall as its template says, as wide as the list) and scrolled by dragging or the mouse wheel. The
// canvas does not clip, so a row shows only while it lies inside the list or reaches out of it by no
// more than what covers the list's edges (the panel's header above, its footer and the screen's edge
// below).
class WidgetsList final : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  // Designer data, canvas units.
  float spacing = 16;        // between rows
  float padding = 16;        // above the first row and below the last
  float overflowTop = 0;     // how far a row may reach above the list and still show
  float overflowBottom = 0;  // and below it
  float wheelStep = 140;     // per notch of the mouse wheel

  // Places and shows or hides the rows now (LateUpdate does it every frame).
  void Relayout();
  float ScrollOffset() const { return offset_; }
  // Kept between 0 (the first row at the top) and how far the rows reach beyond the list.
  void SetScrollOffset(float offset);
  // Scrolls so that `row` (one of the rows) starts at the top, as far as the rows reach.
  void ScrollTo(const engine::GameObject* row);
  float ContentHeight() const;
  float MaxScrollOffset() const;

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void Update() override;
  void LateUpdate() override;

  static void Describe(engine::TypeBuilder<WidgetsList>& t);

 private:
  float ViewportHeight() const;
  float PixelsPerUnit() const;

  float offset_ = 0;
};

}  // namespace game
