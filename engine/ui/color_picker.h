#pragma once

#include "engine/core/event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

// A colour control drawn in its own rectangle: a saturation (across) by value (up) square for the
// current hue on top, a hue bar below it, and markers on both. Pressing or dragging in either
// picks; the picked colour keeps the current alpha. OnColorChanged reports picks by the user
// only; SetColor does not report.
class ColorPicker final : public Graphic,
                          public IPointerDownHandler,
                          public IInitializePotentialDragHandler,
                          public IDragHandler {
 public:
  Color currentColor = Color::White();
  float hueBarHeight = 0.16f;  // of the rectangle's height
  float gap = 0.04f;           // between square and bar, of the height
  Event<const Color&> OnColorChanged;

  static void Describe(TypeBuilder<ColorPicker>& t);

  const Color& CurrentColor() const { return currentColor; }
  void SetColor(const Color& c);
  float Hue() const { return hue_; }
  float Saturation() const { return saturation_; }
  float Value() const { return value_; }

  // Areas in the element's own space.
  Rect SquareRect() const;
  Rect HueRect() const;

  void Awake() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void PopulateMesh(UiMeshBuilder& mesh, const GraphicContext& context) override;
  bool DescribeMeshInputs(MeshInputs& out) const override;

  static Color FromHsv(float h, float s, float v, float a = 1);
  static void ToHsv(const Color& c, float& h, float& s, float& v);

 private:
  enum class Area { None, Square, Hue };
  void PickAt(glm::vec2 screen);
  void SyncFromColor();

  float hue_ = 0, saturation_ = 0, value_ = 1;
  Area dragging_ = Area::None;
  bool synced_ = false;
};

}  // namespace engine
