#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Button;
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class ButtonWidget;
class ColorWidget;
class InputWidget;
class SeparatorWidget;
class SliderWidget;
class SwitchWidget;
class TumblerWidget;
class UIButtonWidget;
class UIColorWidget;
class UIInputWidget;
class UISeparatorWidget;
class UISliderWidget;
class UISwitchWidget;
class UITumblerWidget;

// The developer menu's panel: a close button and the rows, one created from its template per
// descriptor under `widgetsParent`, in the order they were added.
class DevMenu final : public engine::Component {
 public:
  engine::Event<> OnClose;

  // Designer data.
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::Transform> widgetsParent;
  std::shared_ptr<engine::Template> buttonWidgetPrefab;
  std::shared_ptr<engine::Template> switchWidgetPrefab;
  std::shared_ptr<engine::Template> colorWidgetPrefab;
  std::shared_ptr<engine::Template> inputWidgetPrefab;
  std::shared_ptr<engine::Template> tumblerWidgetPrefab;
  std::shared_ptr<engine::Template> separatorWidgetPrefab;
  std::shared_ptr<engine::Template> sliderWidgetPrefab;

  // Each makes one row and returns it, or none (logged) when its template is missing or has no
  // row of that kind.
  UIButtonWidget* AddButton(const ButtonWidget& widget);
  UIColorWidget* AddColor(const ColorWidget& widget);
  // For the text, whole-number and decimal inputs alike.
  UIInputWidget* AddInputField(const InputWidget& widget);
  UISwitchWidget* AddSwitcher(const SwitchWidget& widget);
  UITumblerWidget* AddTumbler(const TumblerWidget& widget);
  UISeparatorWidget* AddSeparator(const SeparatorWidget& widget);
  UISliderWidget* AddSlider(const SliderWidget& widget);

  // Takes every row away at once (they stop taking input now and are destroyed at the end of
  // the frame).
  void ClearWidgets();
  std::size_t WidgetCount() const;
  // Scrolls the rows to the separator with this label; false when there is none.
  bool ScrollToSeparator(const std::string& label);

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<DevMenu>& t);

 private:
  template <class Row>
  Row* CreateRow(const std::shared_ptr<engine::Template>& prefab, const char* field);
  void ButtonClose_OnClick();
};

}  // namespace game
