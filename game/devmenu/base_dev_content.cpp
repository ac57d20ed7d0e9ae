/*
 * Builds the row list of the developer menu. The constructor adds the visibility switch first and
 * subscribes to the canvas's event, and the destructor unsubscribes. Each builder method wraps its
 * arguments in a descriptor and passes it to Add, the one place where the list grows. Each returns
 * this object, so calls can be chained and rows stand in call order.
 */
#include "game/devmenu/base_dev_content.h"

#include "game/devmenu/dev_canvas.h"

namespace game {

ClassEvent<bool> BaseDevContent::OnChangeDebugButtonVisibility;

BaseDevContent::BaseDevContent() {
  // During construction this virtual call runs the version in this class, even if a derived class
  // overrides it.
  AddTumblerWidget(UaButtonLabel, true, engine::Delegate<void(bool)>(this, &BaseDevContent::ChangeUaButtonVisibility));
  DevCanvas::OnDevContentEnable += engine::Delegate<void(bool)>(this, &BaseDevContent::DevCanvas_OnDevContentEnable);
}

BaseDevContent::~BaseDevContent() {
  // The event is static and can outlive this object, so the binding is removed here.
  DevCanvas::OnDevContentEnable -= engine::Delegate<void(bool)>(this, &BaseDevContent::DevCanvas_OnDevContentEnable);
}

// Announces the choice through a static event, so listeners need no pointer to this content.
void BaseDevContent::ChangeUaButtonVisibility(bool isVisible) { OnChangeDebugButtonVisibility.Raise(isVisible); }

// Does nothing by default; derived content can override it to react when the panel is shown or
// hidden.
void BaseDevContent::DevCanvas_OnDevContentEnable(bool) {}

// Stores the entry as given, without a check for null or duplicates: adding one descriptor twice
// makes two rows that share it.
BaseDevContent& BaseDevContent::Add(std::shared_ptr<Widget> widget) {
  widgets.push_back(std::move(widget));
  return *this;
}

BaseDevContent& BaseDevContent::AddButtonWidget(const std::string& label, const std::string& text,
                                                engine::Delegate<void()> onClick) {
  return Add(std::make_shared<ButtonWidget>(label, text, std::move(onClick)));
}

BaseDevContent& BaseDevContent::AddColorWidget(const std::string& label, const engine::Color& currentColor,
                                               engine::Delegate<void(const engine::Color&)> onChange) {
  return Add(std::make_shared<ColorWidget>(label, currentColor, std::move(onChange)));
}

BaseDevContent& BaseDevContent::AddInputWidget(const std::string& label,
                                               engine::Delegate<void(const std::string&)> setValue) {
  return Add(std::make_shared<InputWidget>(label, std::move(setValue)));
}

BaseDevContent& BaseDevContent::AddInputIntWidget(const std::string& label, engine::Delegate<void(int)> setValue) {
  return Add(std::make_shared<InputIntWidget>(label, std::move(setValue)));
}

BaseDevContent& BaseDevContent::AddInputFloatWidget(const std::string& label, engine::Delegate<void(float)> setValue) {
  return Add(std::make_shared<InputFloatWidget>(label, std::move(setValue)));
}

// The starting choice is given as an index into items, but onChange receives a string.
BaseDevContent& BaseDevContent::AddSwitchWidget(const std::string& label, const std::vector<std::string>& items,
                                                int currentIndex, engine::Delegate<void(const std::string&)> onChange) {
  return Add(std::make_shared<SwitchWidget>(label, items, currentIndex, std::move(onChange)));
}

BaseDevContent& BaseDevContent::AddTumblerWidget(const std::string& label, bool isOn,
                                                 engine::Delegate<void(bool)> onChange) {
  return Add(std::make_shared<TumblerWidget>(label, isOn, std::move(onChange)));
}

BaseDevContent& BaseDevContent::AddSeparator(const std::string& label) {
  return Add(std::make_shared<SeparatorWidget>(label));
}

// The value comes before its bounds. All three are floats, so a swapped order would still compile.
BaseDevContent& BaseDevContent::AddSlider(const std::string& label, float value, float minValue, float maxValue,
                                          engine::Delegate<void(float)> onChange) {
  return Add(std::make_shared<SliderWidget>(label, value, minValue, maxValue, std::move(onChange)));
}

}  // namespace game
