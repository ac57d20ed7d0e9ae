#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// Raises OnClick when a press on it is released over it without having become a drag.
class Button final : public Selectable, public IPointerClickHandler {
 public:
  Event<> OnClick;

  static void Describe(TypeBuilder<Button>& t);

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
