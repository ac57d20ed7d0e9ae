/*
 * Passes clicks on to OnClick while the button is active and interactable; its designer fields
 * come from Selectable.
 */
#include "engine/ui/button.h"

#include "engine/serialize/type_builder.h"

namespace engine {

void Button::Describe(TypeBuilder<Button>& t) { t.Base<Selectable>(); }

void Button::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && interactable) OnClick.Raise();
}

}  // namespace engine
