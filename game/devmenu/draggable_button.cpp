/*
 * Lets the floating button be dragged around the screen and still work as a button. Awake records
 * the colours of the image and of the other graphics, which ShowImage later restores. Clicks pass
 * from the engine button through Click to OnClick, and that link is cut during a drag and joined
 * again when it ends.
 */
#include "game/devmenu/draggable_button.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace game {

void DraggableButton::Describe(engine::TypeBuilder<DraggableButton>&) {}

void DraggableButton::Awake() {
  image = GetComponent<engine::UiImage>();
  if (image) imageStartColor = image->GetColor();
  std::vector<engine::Graphic*> graphics;
  GetGameObject()->GetComponentsInChildren(graphics, true);
  // The button's own image is left out because its colour is kept separately in imageStartColor.
  for (engine::Graphic* g : graphics)
    if (g != image) decorations.emplace_back(g, g->GetColor());
  button = GetComponent<engine::Button>();
  Subscribe(true);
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
    // Kept wholly on the screen, so it can always be found again.
    glm::vec2 point = data.position;
    if (const engine::Canvas* canvas = rt->GetCanvas()) {
      const engine::Rect screen = canvas->RootCanvas()->PixelRect();
      // Half the button's size in screen pixels: a width of 100 at scale 2 gives 100, so on a
      // screen from 0 to 1080 x stays within 100 to 980.
      const glm::vec2 half = rt->Size() * canvas->ScaleFactor() * 0.5f;
      const glm::vec2 lo = screen.Min() + half, hi = screen.Max() - half;
      // A button larger than the screen gives lo above hi, which std::clamp does not allow, so
      // that axis is centred.
      point = glm::vec2(lo.x <= hi.x ? std::clamp(point.x, lo.x, hi.x) : screen.Center().x,
                        lo.y <= hi.y ? std::clamp(point.y, lo.y, hi.y) : screen.Center().y);
    }
    rt->SetScreenPosition(point);
  }
  // This runs on every drag event, and removing a handler that is already gone changes nothing.
  Subscribe(false);
}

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
