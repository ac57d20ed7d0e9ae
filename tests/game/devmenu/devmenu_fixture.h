#pragma once

// A headless portrait scene for the developer menu's rows and overlay, with frames whose input is
// scripted, and the rows made from the game's own templates.
#include <functional>
#include <string>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace game::test {

class DevMenuFixture : public UiTestFixture {
 protected:
  // One frame whose platform events are `events` (after the frame's input has been settled).
  void Frame(const std::function<void()>& events = {}) {
    input.BeginFrame();
    if (events) events();
    loop.RunFrame(1.0f / 60.0f);
  }
  void Tap(glm::vec2 at) {
    Frame([&] { input.TouchDown(0, at); });
    Frame([&] { input.TouchUp(0, at); });
  }
  // Presses at `from`, moves to `to` in `steps` frames, and lifts there.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 6) {
    Frame([&] { input.TouchDown(0, from); });
    for (int i = 1; i <= steps; ++i)
      Frame([&] { input.TouchMove(0, from + (to - from) * (static_cast<float>(i) / steps)); });
    Frame([&] { input.TouchUp(0, to); });
  }

  // A row from its template, on a canvas of its own.
  template <class Row>
  Row* MakeRow(const std::string& templatePath) {
    if (!canvas) {
      canvas = Element("Canvas");
      canvas->AddComponent<engine::Canvas>();
    }
    auto tmpl = env.content.Load<engine::Template>(templatePath);
    if (!tmpl) return nullptr;
    engine::GameObject* row = scene.Instantiate(*tmpl->Root(), canvas->GetTransform());
    auto* rt = row->GetComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0.5f}, {1, 0.5f});
    return row->GetComponent<Row>();
  }

  engine::GameObject* canvas = nullptr;
};

}  // namespace game::test

#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/devmenu/dev_menu.h"
#include "game/devmenu/ui_button_widget.h"
#include "game/devmenu/ui_color_widget.h"
#include "game/devmenu/ui_input_widget.h"
#include "game/devmenu/ui_separator_widget.h"
#include "game/devmenu/ui_slider_widget.h"
#include "game/devmenu/ui_switch_widget.h"
#include "game/devmenu/ui_tumbler_widget.h"

namespace game::test {

// The label a row shows, whatever its kind.
inline std::string RowLabel(const engine::GameObject& row) {
  const engine::Text* text = nullptr;
  if (auto* r = row.GetComponent<UIButtonWidget>()) text = r->label.Get();
  if (auto* r = row.GetComponent<UIColorWidget>()) text = r->label.Get();
  if (auto* r = row.GetComponent<UIInputWidget>()) text = r->label.Get();
  if (auto* r = row.GetComponent<UISeparatorWidget>()) text = r->label.Get();
  if (auto* r = row.GetComponent<UISliderWidget>()) text = r->labelText.Get();
  if (auto* r = row.GetComponent<UISwitchWidget>()) text = r->label.Get();
  if (auto* r = row.GetComponent<UITumblerWidget>()) text = r->label.Get();
  return text ? text->GetText() : std::string("?");
}

// The panel's rows that stay (not those on their way out), top to bottom.
inline std::vector<engine::GameObject*> Rows(const DevMenu& panel) {
  std::vector<engine::GameObject*> rows;
  const engine::GameObject* list = panel.widgetsParent->GetGameObject();
  for (std::size_t i = 0; i < list->ChildCount(); ++i)
    if (!list->GetChild(i)->IsDestroyPending()) rows.push_back(list->GetChild(i));
  return rows;
}

inline std::vector<std::string> RowLabels(const DevMenu& panel) {
  std::vector<std::string> labels;
  for (const engine::GameObject* row : Rows(panel)) labels.push_back(RowLabel(*row));
  return labels;
}

// The row of that label and kind, or none.
template <class Row>
Row* FindRow(const DevMenu& panel, const std::string& label) {
  for (engine::GameObject* row : Rows(panel))
    if (RowLabel(*row) == label)
      if (Row* r = row->GetComponent<Row>()) return r;
  return nullptr;
}

}  // namespace game::test
