#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect.h"

namespace engine {
class Button;
class Graphic;
class UiImage;
}  // namespace engine

namespace game {

// The developer menu's floating button: it follows a finger that drags it and raises OnClick on a
// tap. A press that became a drag never clicks. It stays wholly inside the screen's safe area: where
// it is dropped it keeps its distance to the nearest corner of its parent, as its own place does to
// the bottom-right one, and when the screen changes shape it comes back inside as near there as fits.
class DraggableButton final : public engine::Component, public engine::IDragHandler, public engine::IEndDragHandler {
 public:
  engine::Event<> OnClick;

  // Back to the colours it was made with.
  void ShowImage();
  // Fully transparent (0, 0, 0, 0), its caption too; it still drags and clicks.
  void HideImage();
  bool IsImageShown() const { return imageShown_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  static void Describe(engine::TypeBuilder<DraggableButton>& t);

 private:
  void Click();
  void Subscribe(bool on);
  // Where it was put (the designer's place, or where it was dropped), moved inside the safe area.
  void Place();
  // The safe area in screen pixels, within the root canvas.
  engine::Rect Bounds() const;

  engine::Button* button = nullptr;
  engine::UiImage* image = nullptr;
  engine::Color imageStartColor;
  // The other graphics drawn on the button (its caption) and their colours.
  std::vector<std::pair<engine::Graphic*, engine::Color>> decorations;
  bool imageShown_ = true;
  glm::vec2 wanted_{0};  // the anchored position it was put at
  // The screen it was last placed on: another shape places it again.
  engine::Rect placedScreen_, placedSafeArea_;
};

}  // namespace game
