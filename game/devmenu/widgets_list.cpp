/*
 * Stacks the child rows from the top down and turns a single scroll offset into their positions.
 * Dragging, the wheel and ScrollTo change only that offset, held within its limits; Relayout then
 * places the rows and switches them on or off. Heights are read from the rows on each pass and
 * nothing is cached, so added, removed or resized rows count from the next layout on.
 */
#include "game/devmenu/widgets_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game {

void WidgetsList::Describe(engine::TypeBuilder<WidgetsList>& t) {
  t.Field("spacing", &WidgetsList::spacing).Range(0, 1000);
  t.Field("padding", &WidgetsList::padding).Range(0, 1000);
  t.Field("overflowTop", &WidgetsList::overflowTop).Range(0, 100000);
  t.Field("overflowBottom", &WidgetsList::overflowBottom).Range(0, 100000);
  t.Field("wheelStep", &WidgetsList::wheelStep).Range(0, 10000);
}

namespace {
// The rows: the children that are laid out, in creation order (rows being destroyed are left out).
template <class F>
void ForEachRow(const engine::GameObject& list, F&& f) {
  // Inactive rows are visited too: Relayout hides rows itself, and skipping them would shrink the
  // content and never bring them back.
  for (std::size_t i = 0; i < list.ChildCount(); ++i) {
    engine::GameObject* child = list.GetChild(i);
    if (child->IsDestroyPending()) continue;
    if (auto* rt = child->GetComponent<engine::RectTransform>()) f(*child, *rt);
  }
}
}  // namespace

float WidgetsList::ViewportHeight() const {
  const auto* rt = GetComponent<engine::RectTransform>();
  return rt ? rt->Size().y : 0.0f;
}

// Screen pixels per canvas unit: at a scale of 2, a drag of 100 pixels scrolls 50 units. Falls
// back to 1, so OnDrag never divides by zero.
float WidgetsList::PixelsPerUnit() const {
  const auto* rt = GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  return scale > 0 ? scale : 1.0f;
}

float WidgetsList::ContentHeight() const {
  float height = padding;
  int rows = 0;
  ForEachRow(*GetGameObject(), [&](engine::GameObject&, engine::RectTransform& rt) {
    // Spacing goes before every row but the first: three rows of 100 with padding and spacing 16
    // give 16 + 100 + 116 + 116 + 16 = 364.
    height += rt.SizeDelta().y + (rows > 0 ? spacing : 0.0f);
    ++rows;
  });
  return height + padding;
}

float WidgetsList::MaxScrollOffset() const { return std::max(0.0f, ContentHeight() - ViewportHeight()); }

void WidgetsList::SetScrollOffset(float offset) { offset_ = std::clamp(offset, 0.0f, MaxScrollOffset()); }

void WidgetsList::ScrollTo(const engine::GameObject* target) {
  float cursor = padding;
  bool found = false;
  ForEachRow(*GetGameObject(), [&](engine::GameObject& row, engine::RectTransform& rt) {
    if (found) return;
    if (&row == target) {
      found = true;
      return;
    }
    cursor += rt.SizeDelta().y + spacing;
  });
  if (!found) return;
  // Leaves the padding above the row, just as the first row has it at offset 0.
  SetScrollOffset(cursor - padding);
  Relayout();
}

void WidgetsList::Relayout() {
  // Clamped again because rows or the list's size may have changed since the offset was set.
  offset_ = std::clamp(offset_, 0.0f, MaxScrollOffset());
  const float viewport = ViewportHeight();
  float cursor = padding;
  ForEachRow(*GetGameObject(), [&](engine::GameObject& row, engine::RectTransform& rt) {
    const float height = rt.SizeDelta().y;
    const float top = cursor - offset_;  // below the list's top edge
    rt.SetAnchors({0, 1}, {1, 1});
    rt.pivot = {0.5f, 1};
    rt.SetSizeDelta({0, height});
    rt.SetAnchoredPosition({0, -top});
    // The whole row must fit: with viewport 300, overflowBottom 20 and height 100, a top of 220
    // shows and 221 hides.
    const bool shown = top >= -overflowTop && top + height <= viewport + overflowBottom;
    if (row.ActiveSelf() != shown) row.SetActive(shown);
    cursor += height + spacing;
  });
}

void WidgetsList::OnBeginDrag(engine::PointerEventData&) {}

void WidgetsList::OnDrag(engine::PointerEventData& data) {
  // Dragging up brings the rows below into view.
  SetScrollOffset(offset_ + data.delta.y / PixelsPerUnit());
  Relayout();
}

void WidgetsList::OnEndDrag(engine::PointerEventData&) {}

void WidgetsList::Update() {
  engine::Scene* scene = GetScene();
  const engine::Input* input = scene ? engine::UiSystem::Of(*scene).GetInput() : nullptr;
  if (!input || !input->MousePresent() || input->MouseScrollDelta().y == 0) return;
  const auto* rt = GetComponent<engine::RectTransform>();
  if (!rt || !rt->ContainsScreenPoint(input->MousePosition())) return;
  // No Relayout here; LateUpdate places the rows.
  SetScrollOffset(offset_ - input->MouseScrollDelta().y * wheelStep);
}

void WidgetsList::LateUpdate() { Relayout(); }

}  // namespace game
