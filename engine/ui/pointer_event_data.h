#pragma once

#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

class EventSystem;

// One pointer (a finger, or the mouse as finger 0) as the event system tracks it from press to
// release. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0};
  glm::vec2 delta{0};  // since the previous event of this pointer
  glm::vec2 pressPosition{0};
  Ref<GameObject> pointerCurrentRaycast;  // the object hit at the last press or release
  Ref<GameObject> pointerPress;           // what handles the press (and may get the click)
  Ref<GameObject> pointerDrag;            // what handles dragging
  bool dragging = false;
  bool eligibleForClick = false;
  // A drag handler may clear it (in OnInitializePotentialDrag) to drag from the first move on.
  bool useDragThreshold = true;
  EventSystem* eventSystem = nullptr;
};

}  // namespace engine
