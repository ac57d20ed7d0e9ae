#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/delegate.h"

namespace game {

// What one row of the developer menu shows and whom it tells: a plain descriptor that the panel
// turns into a row. Descriptors are held by the content that lists them and are not copied (the
// input descriptors call back into themselves).
class Widget {
 public:
  explicit Widget(std::string label) : Label(std::move(label)) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  std::string Label;
};

class ButtonWidget final : public Widget {
 public:
  ButtonWidget(std::string label, std::string text, engine::Delegate<void()> onClick)
      : Widget(std::move(label)), Text(std::move(text)), OnClick(std::move(onClick)) {}

  std::string Text;  // the button's caption
  engine::Delegate<void()> OnClick;
};

class ColorWidget final : public Widget {
 public:
  ColorWidget(std::string label, engine::Color currentColor, engine::Delegate<void(const engine::Color&)> onChange)
      : Widget(std::move(label)), CurrentColor(currentColor), OnChange(std::move(onChange)) {}

  engine::Color CurrentColor;
  engine::Delegate<void(const engine::Color&)> OnChange;
};

// A line of text sent on the row's set button. Without a callback of its own it hands the text to
// DefaultChangeValue, which the number inputs parse.
class InputWidget : public Widget {
 public:
  InputWidget(std::string label, engine::Delegate<void(const std::string&)> setValue);

  virtual void DefaultChangeValue(const std::string& s);

  engine::Delegate<void(const std::string&)> SetValue;
};

// A whole number: white space around it and a leading sign allowed, decimal digits only, within
// 32 bits. Anything else sends nothing.
class InputIntWidget final : public InputWidget {
 public:
  InputIntWidget(std::string label, engine::Delegate<void(int)> setValue)
      : InputWidget(std::move(label), {}), IntSetValue(std::move(setValue)) {}

  void DefaultChangeValue(const std::string& s) override;
  static std::optional<int> Parse(std::string_view s);

  engine::Delegate<void(int)> IntSetValue;
  int value = 0;  // the last number parsed
};

// A number with a decimal point and an exponent, read the same on every machine: the decimal
// point is '.', and there are no thousands separators ("1,5" is no number, rather than 15). White
// space around it and a leading sign are allowed; infinities, NaN and numbers beyond a float are not.
class InputFloatWidget final : public InputWidget {
 public:
  InputFloatWidget(std::string label, engine::Delegate<void(float)> setValue)
      : InputWidget(std::move(label), {}), FloatSetValue(std::move(setValue)) {}

  void DefaultChangeValue(const std::string& s) override;
  static std::optional<float> Parse(std::string_view s);

  engine::Delegate<void(float)> FloatSetValue;
  float value = 0;  // the last number parsed
};

class SeparatorWidget final : public Widget {
 public:
  explicit SeparatorWidget(std::string label) : Widget(std::move(label)) {}
};

// A value between two bounds. Beyond the plain row: with a `Step` the value moves in steps from
// MinValue and reads with the step's decimals ("3" for whole steps), and with `Current` the row
// shows the value the target really holds after each change (a refused change springs back) and
// whenever the panel opens.
class SliderWidget final : public Widget {
 public:
  SliderWidget(std::string label, float value, float minValue, float maxValue, engine::Delegate<void(float)> onChange)
      : Widget(std::move(label)), Value(value), MinValue(minValue), MaxValue(maxValue), OnChange(std::move(onChange)) {}

  float Value;
  float MinValue;
  float MaxValue;
  engine::Delegate<void(float)> OnChange;
  float Step = 0;                     // 0: any value
  engine::Delegate<float()> Current;  // none: the row trusts its own value
};

class SwitchWidget final : public Widget {
 public:
  SwitchWidget(std::string label, std::vector<std::string> items, int currentIndex,
               engine::Delegate<void(const std::string&)> onChange)
      : Widget(std::move(label)), Items(std::move(items)), CurrentIndex(currentIndex), OnChange(std::move(onChange)) {}

  std::vector<std::string> Items;
  int CurrentIndex;
  engine::Delegate<void(const std::string&)> OnChange;  // with the selected item
};

class TumblerWidget final : public Widget {
 public:
  TumblerWidget(std::string label, bool isOn, engine::Delegate<void(bool)> onChange)
      : Widget(std::move(label)), IsOn(isOn), OnChange(std::move(onChange)) {}

  bool IsOn;
  engine::Delegate<void(bool)> OnChange;
};

}  // namespace game
