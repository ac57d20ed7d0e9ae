#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"
#include "game/gameplay/touch_info.h"
#include "game/util/class_state.h"

namespace game {

// Tracks every finger that is down, with its path, and tells the game when one touches, moves
// and lifts. Reports for fingers it does not track, and a second touch of a finger already down,
// are ignored. A pointer standing in for a finger (the autopilot) uses the Emulate calls.
class TouchManager final : public AlwaysExistingManager<TouchManager> {
 public:
  using TouchEvent = ClassEvent<int, const TouchInfo&>;
  static ClassEvent<int, const TouchInfo&> OnTouchBegan;
  static ClassEvent<int, const TouchInfo&> OnTouchMove;
  static ClassEvent<int, const TouchInfo&> OnTouchEnded;

  void TouchBegan(int fingerId, glm::vec2 screenPosition);
  void TouchMoved(int fingerId, glm::vec2 screenPosition);
  void TouchEnded(int fingerId);
  void EmulateDragBegan(int fingerId, glm::vec2 postion) { TouchBegan(fingerId, postion); }
  void EmulateDrag(int fingerId, glm::vec2 postion) { TouchMoved(fingerId, postion); }
  void EmulateDragEnd(int fingerId) { TouchEnded(fingerId); }

  int TouchesCount() const;
  // The path of a finger that is down, or none.
  const TouchInfo* Find(int fingerId) const;

  void Awake() override;

  static void Describe(engine::TypeBuilder<TouchManager>&) {}

 private:
  // A finger's slot is kept after it lifts, so its path's storage serves the next touch.
  struct Slot {
    int fingerId = 0;
    bool down = false;
    TouchInfo info;
  };
  Slot* FindSlot(int fingerId);
  float Now() const;

  std::vector<Slot> touchInfo;
};

}  // namespace game
