#pragma once

#include "engine/anim/fadeable.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class MeshInputs;
class UiMeshBuilder;
class UiSystem;

// What a graphic needs to build its triangles.
struct GraphicContext {
  RectTransform::Layout layout;  // the builder's transform is already set from it
  float scaleFactor = 1;         // pixels per canvas unit
  UiSystem* ui = nullptr;
};

// Base of everything drawn on a canvas. `color` is the designer colour; its alpha is what fades
// drive (IFadeable). A tint, set at run time by controls (pressed, disabled), multiplies it without
// touching it. With `raycastTarget` the graphic's rectangle catches pointers.
class Graphic : public Component, public IFadeable {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  static void Describe(TypeBuilder<Graphic>& t);

  const Color& GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }
  float Alpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  // Colour times tint, as drawn.
  Color DrawColor() const;

  RectTransform* GetRectTransform() const { return GetComponent<RectTransform>(); }
  Canvas* GetCanvas() const;

  // Whether a screen point hits it (active, enabled, inside its rectangle).
  virtual bool Raycast(glm::vec2 screenPoint) const;
  virtual void PopulateMesh(UiMeshBuilder& mesh, const GraphicContext& context) = 0;
  // Adds everything PopulateMesh draws from besides the layout (which the canvas compares itself),
  // so that a canvas keeps its mesh while nothing changes. A graphic that cannot tell (the
  // default, false) has its canvas rebuilt every frame.
  virtual bool DescribeMeshInputs(MeshInputs&) const { return false; }

 protected:
  // The colour and tint, which every graphic draws with.
  void DescribeColors(MeshInputs& out) const;

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
