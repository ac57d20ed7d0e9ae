/*
 * Moves a button under the finger, keeps it inside the visible area and passes its taps on. Awake
 * records the starting colours and position; OnDrag and LateUpdate both lead to Place, which
 * starts from wanted_ and shifts the button by the least amount that fits Bounds. The tap handler
 * is off from the first drag event until the drag ends.
 */
#include "game/devmenu/draggable_button.h"

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace game {

void DraggableButton::Describe(engine::TypeBuilder<DraggableButton>&) {}

void DraggableButton::Awake() {
  image = GetComponent<engine::UiImage>();
  if (image) imageStartColor = image->GetColor();
  std::vector<engine::Graphic*> graphics;
  GetGameObject()->GetComponentsInChildren(graphics, true);
  // The button's own image is left out, since imageStartColor restores it. Graphics added after
  // Awake are not recorded, so showing and hiding does not touch them.
  for (engine::Graphic* g : graphics)
    if (g != image) decorations.emplace_back(g, g->GetColor());
  button = GetComponent<engine::Button>();
  if (const auto* rt = GetComponent<engine::RectTransform>()) wanted_ = rt->anchoredPosition;
  Subscribe(true);
}

// The overlap of the root canvas and the safe area. When they do not overlap, the canvas rectangle
// is used alone, so Place gets no inverted bounds.
engine::Rect DraggableButton::Bounds() const {
  const engine::UiSystem& ui = engine::UiSystem::Of(*GetScene());
  engine::Rect screen = ui.ScreenRect();
  if (const auto* rt = GetComponent<engine::RectTransform>())
    if (const engine::Canvas* canvas = rt->GetCanvas()) screen = canvas->RootCanvas()->PixelRect();
  const engine::Rect safe = ui.SafeArea();
  const glm::vec2 lo = glm::max(screen.Min(), safe.Min()), hi = glm::min(screen.Max(), safe.Max());
  return lo.x < hi.x && lo.y < hi.y ? engine::Rect::MinMax(lo, hi) : screen;
}

void DraggableButton::LateUpdate() {
  if (!GetScene()) return;
  const engine::UiSystem& ui = engine::UiSystem::Of(*GetScene());
  if (ui.ScreenRect() == placedScreen_ && ui.SafeArea() == placedSafeArea_) return;
  placedScreen_ = ui.ScreenRect();
  placedSafeArea_ = ui.SafeArea();
  Place();
}

void DraggableButton::Place() {
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt || !GetScene()) return;
  // Starts from the wanted place, not the current one: otherwise each correction would build on
  // the last, and the button would not return when the screen regains its shape.
  rt->anchoredPosition = wanted_;
  const auto corners = rt->ScreenCorners();
  glm::vec2 lo = corners[0], hi = corners[0];
  for (const glm::vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  // The least move that brings it inside; centred along an axis it is too big for.
  const engine::Rect bounds = Bounds();
  // With bounds 0 to 1000 on an axis, a button from 950 to 1050 moves by -50, and one 1200 wide is
  // centred on 500.
  glm::vec2 move(0);
  for (int axis = 0; axis < 2; ++axis) {
    if (hi[axis] - lo[axis] > bounds.Max()[axis] - bounds.Min()[axis]) {
      move[axis] = bounds.Center()[axis] - (lo[axis] + hi[axis]) * 0.5f;
    } else if (lo[axis] < bounds.Min()[axis]) {
      move[axis] = bounds.Min()[axis] - lo[axis];
    } else if (hi[axis] > bounds.Max()[axis]) {
      move[axis] = bounds.Max()[axis] - hi[axis];
    }
  }
  if (move == glm::vec2(0)) return;
  const engine::RectTransform::Layout layout = rt->ComputeLayout();
  const glm::vec4 pivot = layout.toScreen * glm::vec4(0, 0, 0, 1);
  rt->SetScreenPosition(glm::vec2(pivot.x, pivot.y) + move);
}

void DraggableButton::OnDestroy() { Subscribe(false); }

void DraggableButton::Subscribe(bool on) {
  if (!button) return;
  const engine::Delegate<void()> click(this, &DraggableButton::Click);
  // Never twice: a drag may end without having moved.
  button->OnClick -= click;
  if (on) button->OnClick += click;
}

void DraggableButton::Click() { OnClick.Raise(); }

void DraggableButton::OnDrag(engine::PointerEventData& data) {
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    // Held from the corner of its parent nearest the finger, so that it keeps its distance to the
    // edges it was dropped by when the screen changes shape.
    if (const engine::RectTransform* parent = rt->ParentRectTransform()) {
      const auto corners = parent->ScreenCorners();
      const glm::vec2 middle = (corners[0] + corners[2]) * 0.5f;
      // With the parent's middle at (540, 960), a finger at (900, 200) picks the corner (1, 0).
      const glm::vec2 corner(data.position.x < middle.x ? 0.0f : 1.0f, data.position.y < middle.y ? 0.0f : 1.0f);
      rt->SetAnchors(corner, corner);
    }
    rt->SetScreenPosition(data.position);
    // Place reads wanted_, so the finger's position is stored first; the second store keeps the
    // corrected place, so a drop beyond an edge is remembered as inside it.
    wanted_ = rt->anchoredPosition;
    Place();
    wanted_ = rt->anchoredPosition;
  }
  Subscribe(false);
}

// Listening resumes only now: a click raised during the drag is lost, one raised after this call
// counts as a tap.
void DraggableButton::OnEndDrag(engine::PointerEventData&) { Subscribe(true); }

void DraggableButton::ShowImage() {
  if (image) image->SetColor(imageStartColor);
  for (auto& [g, color] : decorations) g->SetColor(color);
  imageShown_ = true;
}

void DraggableButton::HideImage() {
  if (image) image->SetColor(engine::Color(0, 0, 0, 0));
  for (auto& [g, color] : decorations) g->SetColor(engine::Color(0, 0, 0, 0));
  imageShown_ = false;
}

}  // namespace game
