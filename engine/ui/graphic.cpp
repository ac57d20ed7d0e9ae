/*
 * Supplies what drawable UI components share: serialised fields, the tinted colour, the canvas
 * lookup and a rectangle hit test.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::DrawColor() const {
  // Alpha multiplies as well: 0.5 under a tint of 0.5 draws at 0.25.
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

void Graphic::DescribeColors(MeshInputs& out) const {
  out.Add(color);
  out.Add(tint_);
}

Canvas* Graphic::GetCanvas() const {
  return GetGameObject() ? GetGameObject()->GetComponentInParent<Canvas>() : nullptr;
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
  const RectTransform* rt = GetRectTransform();
  // Without a RectTransform nothing is hit.
  return rt && IsActiveAndEnabled() && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
