#pragma once

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (always kept inside, whole numbers if asked), shown by
// stretching `fillRect` and placing `handleRect` along the direction. Pressing sets the value at
// the pointer and dragging follows it from the first move (a press on the handle keeps the
// handle's offset under the finger).
class Slider final : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  Event<float> OnValueChanged;

  static void Describe(TypeBuilder<Slider>& t);

  float Value() const { return Clamp(value); }
  // Raises OnValueChanged when the kept value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float MinValue() const { return minValue; }
  void SetMinValue(float v);
  float MaxValue() const { return maxValue; }
  void SetMaxValue(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void Awake() override;
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  RectTransform* Container() const;
  bool PointerToNormalized(glm::vec2 screen, float& n) const;
  bool Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  bool Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }

  glm::vec2 grabOffset_{0};
};

}  // namespace engine
