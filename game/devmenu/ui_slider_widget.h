#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

// A row with a label, a slider, its bounds and its value. Values read "0.0" (one decimal), or
// with the decimals of the step when the row moves in steps.
class UISliderWidget final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> labelText;
  engine::Ref<engine::Text> minValue;
  engine::Ref<engine::Text> maxValue;
  engine::Ref<engine::Text> sliderValue;

  // The slider keeps `value` within the bounds; nothing is reported until the user moves it.
  // `step` > 0 snaps moves to min + k * step; `current` (when set) is what the row shows after
  // each report and whenever it is enabled again.
  void Init(const std::string& label, float value, float min, float max, engine::Delegate<void(float)> setValue,
            float step = 0, engine::Delegate<float()> current = {});

  // The number as the row shows it: "0.0", or with as many decimals as `step` has (up to 4).
  static std::string Format(float value, float step = 0);

  void OnEnable() override;

  static void Describe(engine::TypeBuilder<UISliderWidget>& t);

 private:
  void Slider_OnValueChanged(float value);
  void ShowCurrent();

  engine::Delegate<void(float)> setValue_;
  engine::Delegate<float()> current_;
  float step_ = 0;
  float reported_ = 0;
  bool initialized_ = false;
};

}  // namespace game
