/*
 * Builds the developer menu's rows from descriptors and reports presses of its close button. Each
 * Add method passes its own template to CreateRow, which puts a copy under widgetsParent and finds
 * the row component on it; the Add method then fills that component from the descriptor.
 * ClearWidgets only marks the rows for destruction, so old and new rows can be children of the
 * same parent until the frame ends. For that reason the methods that walk the children skip those
 * whose destruction is pending.
 */
#include "game/devmenu/dev_menu.h"

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_name.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/devmenu/ui_button_widget.h"
#include "game/devmenu/ui_color_widget.h"
#include "game/devmenu/ui_input_widget.h"
#include "game/devmenu/ui_separator_widget.h"
#include "game/devmenu/ui_slider_widget.h"
#include "game/devmenu/ui_switch_widget.h"
#include "game/devmenu/ui_tumbler_widget.h"
#include "game/devmenu/widget.h"
#include "game/devmenu/widgets_list.h"
#include "game/util/custom_debug.h"

namespace game {

void DevMenu::Describe(engine::TypeBuilder<DevMenu>& t) {
  t.Field("buttonClose", &DevMenu::buttonClose);
  t.Field("widgetsParent", &DevMenu::widgetsParent);
  t.Field("buttonWidgetPrefab", &DevMenu::buttonWidgetPrefab);
  t.Field("switchWidgetPrefab", &DevMenu::switchWidgetPrefab);
  t.Field("colorWidgetPrefab", &DevMenu::colorWidgetPrefab);
  t.Field("inputWidgetPrefab", &DevMenu::inputWidgetPrefab);
  t.Field("tumblerWidgetPrefab", &DevMenu::tumblerWidgetPrefab);
  t.Field("separatorWidgetPrefab", &DevMenu::separatorWidgetPrefab);
  t.Field("sliderWidgetPrefab", &DevMenu::sliderWidgetPrefab);
}

void DevMenu::Awake() {
  if (engine::Button* b = buttonClose.Get())
    b->OnClick += engine::Delegate<void()>(this, &DevMenu::ButtonClose_OnClick);
}

void DevMenu::OnDestroy() {
  // The delegate is built again from the same object and method, which is how it matches the one
  // added in Awake. The reference is looked up anew and may be empty by now.
  if (engine::Button* b = buttonClose.Get())
    b->OnClick -= engine::Delegate<void()>(this, &DevMenu::ButtonClose_OnClick);
}

void DevMenu::ButtonClose_OnClick() { OnClose.Raise(); }

template <class Row>
Row* DevMenu::CreateRow(const std::shared_ptr<engine::Template>& prefab, const char* field) {
  // The checks run from the parent to the template to the component, and each failure logs its own
  // message and returns null. The field argument is the name registered in Describe, so the log
  // points at the designer field that has to be filled in.
  engine::Scene* scene = GetScene();
  engine::Transform* parent = widgetsParent.Get();
  if (!scene || !parent) {
    CustomDebug::LogError("DevMenu: no widgetsParent to put rows under", this);
    return nullptr;
  }
  if (!prefab || !prefab->Root()) {
    CustomDebug::LogError(std::string("DevMenu: ") + field + " is missing; the row is left out", this);
    return nullptr;
  }
  engine::GameObject* instance = scene->Instantiate(*prefab->Root(), parent);
  Row* row = instance ? instance->GetComponent<Row>() : nullptr;
  if (!row) {
    CustomDebug::LogError(std::string("DevMenu: ") + field + " \"" + prefab->Name() + "\" has no " +
                              std::string(engine::SimpleTypeName<Row>()) + "; the row is left out",
                          this);
    // The copy is already under the parent at this point. Without this it would stay in the list
    // as a row that nothing fills in.
    if (instance) scene->Destroy(instance);
    return nullptr;
  }
  // The list is laid out once the row is its child but before the caller's Init has set the label
  // and values. A parent without a WidgetsList still gets its rows; only this step is skipped.
  if (auto* list = parent->GetGameObject()->GetComponent<WidgetsList>()) list->Relayout();
  return row;
}

UIButtonWidget* DevMenu::AddButton(const ButtonWidget& widget) {
  UIButtonWidget* row = CreateRow<UIButtonWidget>(buttonWidgetPrefab, "buttonWidgetPrefab");
  if (row) row->Init(widget.Label, widget.Text, widget.OnClick);
  return row;
}

UIColorWidget* DevMenu::AddColor(const ColorWidget& widget) {
  UIColorWidget* row = CreateRow<UIColorWidget>(colorWidgetPrefab, "colorWidgetPrefab");
  if (row) row->Init(widget.Label, widget.CurrentColor, widget.OnChange);
  return row;
}

UIInputWidget* DevMenu::AddInputField(const InputWidget& widget) {
  UIInputWidget* row = CreateRow<UIInputWidget>(inputWidgetPrefab, "inputWidgetPrefab");
  // An input row gets just its label and setter, so unlike the tumbler and slider rows it is
  // handed no starting value.
  if (row) row->Init(widget.Label, widget.SetValue);
  return row;
}

UISwitchWidget* DevMenu::AddSwitcher(const SwitchWidget& widget) {
  UISwitchWidget* row = CreateRow<UISwitchWidget>(switchWidgetPrefab, "switchWidgetPrefab");
  if (row) row->Init(widget.Label, widget.Items, widget.CurrentIndex, widget.OnChange);
  return row;
}

UITumblerWidget* DevMenu::AddTumbler(const TumblerWidget& widget) {
  UITumblerWidget* row = CreateRow<UITumblerWidget>(tumblerWidgetPrefab, "tumblerWidgetPrefab");
  if (row) row->Init(widget.Label, widget.IsOn, widget.OnChange);
  return row;
}

UISeparatorWidget* DevMenu::AddSeparator(const SeparatorWidget& widget) {
  UISeparatorWidget* row = CreateRow<UISeparatorWidget>(separatorWidgetPrefab, "separatorWidgetPrefab");
  if (row) row->Init(widget.Label);
  return row;
}

UISliderWidget* DevMenu::AddSlider(const SliderWidget& widget) {
  UISliderWidget* row = CreateRow<UISliderWidget>(sliderWidgetPrefab, "sliderWidgetPrefab");
  // Value is the number taken when the descriptor was made, while Current is a callback through
  // which the row can read the number again later.
  if (row)
    row->Init(widget.Label, widget.Value, widget.MinValue, widget.MaxValue, widget.OnChange, widget.Step,
              widget.Current);
  return row;
}

void DevMenu::ClearWidgets() {
  engine::Transform* parent = widgetsParent.Get();
  engine::Scene* scene = GetScene();
  if (!parent || !scene) return;
  engine::GameObject* list = parent->GetGameObject();
  for (std::size_t i = 0; i < list->ChildCount(); ++i) {
    engine::GameObject* row = list->GetChild(i);
    if (row->IsDestroyPending()) continue;
    // Destruction waits for the end of the frame, so the row is switched off here to stop it at
    // once. It also stays a child until then, which is why the index can simply move forward while
    // rows are being destroyed.
    row->SetActive(false);
    scene->Destroy(row);
  }
}

bool DevMenu::ScrollToSeparator(const std::string& label) {
  engine::Transform* parent = widgetsParent.Get();
  auto* list = parent ? parent->GetGameObject()->GetComponent<WidgetsList>() : nullptr;
  if (!list) return false;
  engine::GameObject* rows = parent->GetGameObject();
  for (std::size_t i = 0; i < rows->ChildCount(); ++i) {
    engine::GameObject* row = rows->GetChild(i);
    const auto* separator = row->GetComponent<UISeparatorWidget>();
    const engine::Text* text = separator ? separator->label.Get() : nullptr;
    // After a clear and refill in one frame, the old separator with the same label comes first
    // among the children; the pending check passes over it to reach the new one. If live
    // separators share a label, the first one wins.
    if (row->IsDestroyPending() || !text || text->GetText() != label) continue;
    list->ScrollTo(row);
    return true;
  }
  return false;
}

std::size_t DevMenu::WidgetCount() const {
  const engine::Transform* parent = widgetsParent.Get();
  if (!parent) return 0;
  std::size_t n = 0;
  const engine::GameObject* list = parent->GetGameObject();
  // With 5 rows just cleared and 3 added in the same frame, ChildCount is 8 and the result is 3.
  for (std::size_t i = 0; i < list->ChildCount(); ++i) n += list->GetChild(i)->IsDestroyPending() ? 0 : 1;
  return n;
}

}  // namespace game
