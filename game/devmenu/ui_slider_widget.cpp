/*
 * Runs a slider row: Init sets the bounds, the texts and the start value, and moves by the user
 * then go through Slider_OnValueChanged, which snaps, shows and reports them. The value last shown
 * is kept in reported_, against which stepped moves are compared. Values the code writes itself
 * use SetValueWithoutNotify, so they do not come back as user moves.
 */
#include "game/devmenu/ui_slider_widget.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/serialize/type_builder.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

void UISliderWidget::Describe(engine::TypeBuilder<UISliderWidget>& t) {
  t.Field("slider", &UISliderWidget::slider);
  t.Field("labelText", &UISliderWidget::labelText);
  t.Field("minValue", &UISliderWidget::minValue);
  t.Field("maxValue", &UISliderWidget::maxValue);
  t.Field("sliderValue", &UISliderWidget::sliderValue);
}

std::string UISliderWidget::Format(float value, float step) {
  int decimals = 1;
  if (step > 0) {
    // Multiplies the step by ten until it is whole within a small tolerance, which absorbs float
    // error: 0.05 becomes 0.5, then 5, so two decimals. The limit of 4 ends the loop for steps
    // that never come out whole.
    decimals = 0;
    // The decimals of the step itself: 0.05 has two, 5 none.
    for (double s = step; decimals < 4 && std::abs(s - std::round(s)) > 1e-6 * std::max(1.0, std::abs(s)); s *= 10)
      ++decimals;
  }
  std::string text = fmt::format("{:.{}f}", value, decimals);
  if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);  // no "-0.0"
  return text;
}

void UISliderWidget::Init(const std::string& label, float value, float min, float max,
                          engine::Delegate<void(float)> setValue, float step, engine::Delegate<float()> current) {
  setValue_ = std::move(setValue);
  current_ = std::move(current);
  step_ = step > 0 ? step : 0;
  engine::Slider* s = slider.Get();
  if (s) {
    s->SetMinValue(min);
    s->SetMaxValue(max);
    s->SetValueWithoutNotify(value);
  }
  if (engine::Text* t = labelText.Get()) t->SetText(label);
  if (engine::Text* t = minValue.Get()) t->SetText(Format(min, step_));
  if (engine::Text* t = maxValue.Get()) t->SetText(Format(max, step_));
  // Read back from the slider, which may have brought the value within its bounds.
  reported_ = s ? s->Value() : value;
  if (engine::Text* t = sliderValue.Get()) t->SetText(Format(reported_, step_));
  if (s) {
    const engine::Delegate<void(float)> handler(this, &UISliderWidget::Slider_OnValueChanged);
    s->OnValueChanged -= handler;
    s->OnValueChanged += handler;
  }
  initialized_ = true;
}

void UISliderWidget::Slider_OnValueChanged(float value) {
  engine::Slider* s = slider.Get();
  if (step_ > 0 && s) {
    const float min = s->MinValue();
    // Steps count from the minimum, not from zero: with min 1 and step 0.5, 2.3 is 2.6 steps,
    // rounds to 3 and gives 2.5.
    float snapped = min + std::round((value - min) / step_) * step_;
    // Rounding can pass the end when the range is no whole number of steps: 0 to 1 by 0.6 gives
    // 1.2 at the top, brought back to 1. The inner min and max allow for reversed bounds.
    snapped = std::min(std::max(snapped, std::min(min, s->MaxValue())), std::max(min, s->MaxValue()));
    if (snapped != value) s->SetValueWithoutNotify(snapped);
    value = s->Value();
    // A drag within one step changes nothing.
    if (value == reported_) return;
  }
  reported_ = value;
  if (engine::Text* t = sliderValue.Get()) t->SetText(Format(value, step_));
  setValue_(value);
  // Asks for the value again after the report, so the row shows what is in force if the receiver
  // refused or altered the new one.
  if (current_) ShowCurrent();
}

void UISliderWidget::ShowCurrent() {
  if (!current_) return;
  const float v = current_();
  if (engine::Slider* s = slider.Get()) {
    s->SetValueWithoutNotify(v);
    reported_ = s->Value();
  } else {
    reported_ = v;
  }
  if (engine::Text* t = sliderValue.Get()) t->SetText(Format(reported_, step_));
}

void UISliderWidget::OnEnable() {
  // Enabling may come before Init, when there is no value to show yet.
  if (initialized_) ShowCurrent();
}

}  // namespace game
