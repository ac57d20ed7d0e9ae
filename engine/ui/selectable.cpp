/*
 * Picks the target graphic's tint from the enabled, interactable and pressed states, and refreshes
 * it after each change made through these methods. Writing `interactable` directly leaves the old
 * tint until the next refresh.
 */
#include "engine/ui/selectable.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("normalColor", &Selectable::normalColor);
  t.Field("pressedColor", &Selectable::pressedColor);
  t.Field("disabledColor", &Selectable::disabledColor);
}

void Selectable::SetInteractable(bool on) {
  interactable = on;
  // Otherwise a control switched off while held would come back in its pressed colour.
  if (!on) pressed_ = false;
  UpdateTint();
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  if (!IsActiveAndEnabled()) {
    g->SetTint(Color::White());
  } else if (!interactable) {
    g->SetTint(disabledColor);
  } else {
    g->SetTint(pressed_ ? pressedColor : normalColor);
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!interactable) return;
  pressed_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  UpdateTint();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  pressed_ = false;
  // Set directly, so the result does not depend on what IsActiveAndEnabled reports during this
  // callback.
  if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

}  // namespace engine
