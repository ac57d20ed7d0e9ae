#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Graphic;

// Base of the controls: whether it reacts (`interactable`), and the tint it gives its target
// graphic while pressed or not interactable. The tint multiplies the graphic's own colour, so
// fades of that colour and press feedback do not fight.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  static void Describe(TypeBuilder<Selectable>& t);

  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool on);
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void UpdateTint();

 private:
  bool pressed_ = false;
};

}  // namespace engine
