#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Input;

// Turns touches (and the mouse as finger 0) into UI events for the topmost graphic under each
// pointer: press, release, click, and drag begin / drag / drag end once a pointer has travelled
// `dragThresholdDp` density-independent pixels from where it pressed. A pressed pointer stays with
// what it pressed until it lifts; a press that became a drag is no click. Switched off (its object
// or itself disabled) it sends nothing, and pointers it was tracking are released without a click,
// so nothing stays pressed; touches that began while it was off are ignored until they lift.
// A press also moves the selection (what gets typed text) to the pressed control, or to none.
class EventSystem final : public Component {
 public:
  float dragThresholdDp = 8;

  static void Describe(TypeBuilder<EventSystem>& t);

  // The scene's enabled event system, or none.
  static EventSystem* Current(Scene& scene);

  GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* selected);

  float DragThresholdPixels() const;
  // The pointer while it is pressed, or none.
  const PointerEventData* Pointer(int pointerId) const;
  // A pressed pointer whose press landed on a UI graphic (gameplay can leave such touches alone).
  bool IsPointerOverGameObject(int pointerId) const;
  std::size_t PressedPointerCount() const { return pointers_.size(); }

  // One frame of input; Update does this with the scene's UI input.
  void Process(const Input& input);

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Press(int pointerId, glm::vec2 position);
  void Move(PointerEventData& data, glm::vec2 position);
  void Release(PointerEventData& data, bool allowClick);
  GameObject* HitObject(glm::vec2 position) const;
  void Store(const PointerEventData& data);

  std::map<int, PointerEventData> pointers_;
  std::vector<int> ignored_;  // touches that were down before this system could see them begin
  std::vector<Touch> touchScratch_;
  std::vector<int> lostScratch_;
  std::int64_t lastFrame_ = -2;
  Ref<GameObject> selected_;
  std::uint64_t resets_ = 0;
};

}  // namespace engine
