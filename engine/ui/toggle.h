#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// An on/off switch: a click flips it; `graphic` (the check mark) shows only while it is on.
class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  bool isOn = false;
  Ref<Graphic> graphic;
  Event<bool> OnValueChanged;

  static void Describe(TypeBuilder<Toggle>& t);

  bool IsOn() const { return isOn; }
  // Raises OnValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;

 private:
  void UpdateGraphic();
};

}  // namespace engine
