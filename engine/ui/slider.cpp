/*
 * Keeps a number within two limits and shows it by moving the anchors of a fill and a handle.
 * Pointer input runs the other way: a screen point becomes a fraction of the container, then a
 * value, and passes through Set, which clamps, redraws and notifies. A press stores the grab
 * offset that later drags subtract.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/serialize/type_builder.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Base<Selectable>();
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("direction", &Slider::direction);
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("value", &Slider::value);
}

float Slider::Clamp(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  // NaN would pass through std::clamp unchanged, so it is replaced by the lower limit first.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  const float before = value;
  value = Clamp(v);
  UpdateVisuals();
  // Compared after clamping, so pushing further past an end raises nothing. The visuals are
  // refreshed even for an equal value, because a limit may have moved.
  if (notify && value != before) OnValueChanged.Raise(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  minValue = v;
  Set(value, true);
}

void Slider::SetMaxValue(float v) {
  maxValue = v;
  Set(value, true);
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  // Swapped limits work too, as the signs cancel: from 10 to 0, the value 2 gives -8 / -10 = 0.8.
  return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

// Brings the loaded value within the limits without raising OnValueChanged.
void Slider::Awake() { value = Clamp(value); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const int axis = Horizontal() ? 0 : 1;
  const bool reversed = Reversed();
  if (RectTransform* fill = fillRect.Get()) {
    // At n = 0.3 a reversed fill spans 0.7 to 1, so it grows from the far end.
    fill->anchorMin[axis] = reversed ? 1 - n : 0;
    fill->anchorMax[axis] = reversed ? 1 : n;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - n : n;
  }
}

// The handle's parent comes first: the handle's anchors are fractions of that rectangle, so
// pointer fractions measured in it match the handle's position.
RectTransform* Slider::Container() const {
  if (const RectTransform* h = handleRect.Get())
    if (RectTransform* p = h->ParentRectTransform()) return p;
  if (const RectTransform* f = fillRect.Get())
    if (RectTransform* p = f->ParentRectTransform()) return p;
  return GetComponent<RectTransform>();
}

bool Slider::PointerToNormalized(glm::vec2 screen, float& n) const {
  const RectTransform* container = Container();
  if (!container) return false;
  const RectTransform::Layout layout = container->ComputeLayout();
  glm::vec2 local;
  if (!RectTransform::ScreenToLocal(layout, screen, local)) return false;
  const int axis = Horizontal() ? 0 : 1;
  const float size = layout.rect.Size()[axis];
  if (size <= 0) return false;
  // With a container from -100 to 100, a pointer at 55 and a grab offset of 5, n is 150 / 200 =
  // 0.75.
  n = std::clamp((local[axis] - grabOffset_[axis] - layout.rect.Min()[axis]) / size, 0.0f, 1.0f);
  if (Reversed()) n = 1 - n;
  return true;
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!interactable || !IsActiveAndEnabled()) return;
  // Cleared first, so that a press beside the handle does not inherit the offset of an earlier
  // grab.
  grabOffset_ = glm::vec2(0);
  const RectTransform* handle = handleRect.Get();
  const RectTransform* container = Container();
  if (handle && container && handle->ContainsScreenPoint(data.position)) {
    const auto corners = handle->ScreenCorners();
    // The midpoint of opposite corners is the centre even when the handle is rotated. Both points
    // are then taken into container units, where PointerToNormalized subtracts the offset.
    const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
    glm::vec2 pointer, middle;
    if (container->ScreenPointToLocal(data.position, pointer) && container->ScreenPointToLocal(centre, middle))
      grabOffset_ = pointer - middle;
    return;  // grabbing the handle does not move it
  }
  float n;
  if (PointerToNormalized(data.position, n)) SetNormalizedValue(n);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
  if (!interactable || !IsActiveAndEnabled()) return;
  float n;
  if (PointerToNormalized(data.position, n)) SetNormalizedValue(n);
}

}  // namespace engine
