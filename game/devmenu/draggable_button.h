#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Button;
class Graphic;
class UiImage;
}  // namespace engine

namespace game {

// The developer menu's floating button: it follows a finger that drags it (staying on the screen)
// and raises OnClick on a tap. A press that became a drag never clicks.
class DraggableButton final : public engine::Component, public engine::IDragHandler, public engine::IEndDragHandler {
 public:
  engine::Event<> OnClick;

  // Back to the colours it was made with.
  void ShowImage();
  // Fully transparent (0, 0, 0, 0), its caption too; it still drags and clicks.
  void HideImage();
  bool IsImageShown() const { return imageShown_; }

  void Awake() override;
  void OnDestroy() override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  static void Describe(engine::TypeBuilder<DraggableButton>& t);

 private:
  void Click();
  void Subscribe(bool on);

  engine::Button* button = nullptr;
  engine::UiImage* image = nullptr;
  engine::Color imageStartColor;
  // The other graphics drawn on the button (its caption) and their colours.
  std::vector<std::pair<engine::Graphic*, engine::Color>> decorations;
  bool imageShown_ = true;
};

}  // namespace game
