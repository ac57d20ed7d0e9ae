/*
 * Every change of state through the methods ends in SetIsOnWithoutNotify, so the graphic is
 * already switched when listeners of OnValueChanged run.
 */
#include "engine/ui/toggle.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/graphic.h"

namespace engine {

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.Base<Selectable>();
  t.Field("isOn", &Toggle::isOn);
  t.Field("graphic", &Toggle::graphic);
}

void Toggle::SetIsOn(bool on) {
  if (isOn == on) return;
  SetIsOnWithoutNotify(on);
  OnValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && interactable) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  // isOn is a public field and can be written without touching the graphic, so the two are matched
  // again here.
  Selectable::OnEnable();
  UpdateGraphic();
}

}  // namespace engine
