/*
 * Turns each frame's touches into handler calls on game objects. Process compares the touches with
 * the pointers it tracks and sends each one through Press, Move or Release, which find their
 * targets by walking up from the hit object and call them through Execute. Handlers may do
 * anything, including disabling this system, so the code works on copies of pointer data and looks
 * things up again after calls. OnDisable bumps resets_, and a method that sees the counter differ
 * from the value it saved on entry stops at once.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Handler interfaces do not derive from Component, so this casts across to a sibling base, which
// takes dynamic_cast. An empty slot gives null.
template <class H>
H* EnabledHandler(const std::unique_ptr<Component>& c) {
  H* h = dynamic_cast<H*>(c.get());
  return h && c->IsActiveAndEnabled() ? h : nullptr;
}

// The nearest object, from `start` up, with an enabled component implementing H.
template <class H>
GameObject* FindHandlerObject(GameObject* start) {
  for (GameObject* g = start; g; g = g->Parent())
    for (const auto& c : g->Components())
      if (EnabledHandler<H>(c)) return g;
  return nullptr;
}

// Calls every enabled H on the object; components destroyed by an earlier call are skipped.
template <class H, class F>
bool Execute(GameObject* go, F&& call) {
  if (!go) return false;
  // Taken before any call, which may change the components; a few fit without the heap (a drag
  // is delivered every frame a finger moves).
  constexpr std::size_t kInline = 4;
  std::pair<Ref<Component>, H*> few[kInline];
  std::vector<std::pair<Ref<Component>, H*>> more;
  std::size_t count = 0;
  for (const auto& c : go->Components()) {
    H* h = EnabledHandler<H>(c);
    if (!h) continue;
    if (count < kInline) {
      few[count] = {Ref<Component>(c.get()), h};
    } else {
      more.emplace_back(Ref<Component>(c.get()), h);
    }
    ++count;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // The fifth handler, i = 4, is more[0].
    const auto& target = i < kInline ? few[i] : more[i - kInline];
    // The second member is a raw pointer into the component, so it may be used only after the
    // reference proves the component alive.
    if (!IsAlive(target.first)) continue;
    // Not a structured binding: older clangs cannot capture one in a lambda.
    H* h = target.second;
    GuardedCall("UI event handler", go, [&] { call(*h); });
  }
  // True when a handler was found, even if it was destroyed before its turn.
  return count > 0;
}

}  // namespace

void EventSystem::Describe(TypeBuilder<EventSystem>& t) {
  t.Field("dragThresholdDp", &EventSystem::dragThresholdDp).Range(0, 200, 1);
}

EventSystem* EventSystem::Current(Scene& scene) { return UiSystem::Of(scene).CurrentEventSystem(); }

void EventSystem::OnEnable() {
  if (Scene* s = GetScene()) UiSystem::Of(*s).AddEventSystem(this);
}

void EventSystem::OnDisable() {
  // Comes before the releases below, so a Process, Press or Move further up the call stack learns
  // that its state is out of date.
  ++resets_;
  // Release what is pressed so that nothing stays held down while events are off.
  std::map<int, PointerEventData> held;
  // Emptied by a swap before any handler runs: handlers that ask see no pressed pointers, and the
  // loop is not disturbed by changes to pointers_.
  held.swap(pointers_);
  for (auto& [id, data] : held) Release(data, false);
  if (Scene* s = GetScene()) UiSystem::Of(*s).RemoveEventSystem(this);
}

// At 2.5 pixels per dp the default 8 dp is 20 pixels. Without a scene, one dp counts as one pixel.
float EventSystem::DragThresholdPixels() const {
  Scene* s = GetScene();
  const float perDp = s ? UiSystem::Of(*s).PixelsPerDp() : 1.0f;
  return dragThresholdDp * perDp;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

// Move leaves the raycast result alone, so the answer is about where the press landed, not where
// the pointer is now.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* p = Pointer(pointerId);
  return p && p->pointerCurrentRaycast.Get();
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (selected_.Get() == selected) return;
  GameObject* previous = selected_.Get();
  // Set before the calls, so OnDeselect already sees the new selection. If that handler selects
  // something else, the check below keeps OnSelect from reaching an object that is no longer
  // selected.
  selected_.Reset(selected);
  Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (selected_.Get() == selected) Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
}

GameObject* EventSystem::HitObject(glm::vec2 position) const {
  Scene* s = GetScene();
  if (!s) return nullptr;
  const RaycastHit hit = UiSystem::Of(*s).Raycast(position);
  return hit.graphic ? hit.graphic->GetGameObject() : nullptr;
}

void EventSystem::Store(const PointerEventData& data) { pointers_[data.pointerId] = data; }

void EventSystem::Update() {
  Scene* s = GetScene();
  if (!s) return;
  UiSystem& ui = UiSystem::Of(*s);
  // With several event systems enabled only the current one handles input, so a touch is not
  // delivered twice.
  if (ui.CurrentEventSystem() != this || !ui.GetInput()) return;
  Process(*ui.GetInput());
}

void EventSystem::Process(const Input& input) {
  if (!IsActiveAndEnabled()) return;
  const std::uint64_t resets = resets_;
  const Scene* scene = GetScene();
  const std::int64_t frame = scene ? scene->GetTime().FrameCount() : lastFrame_ + 1;
  // Only when it saw the previous frame can an unknown lifted touch be a tap made within one frame.
  const bool continuous = frame == lastFrame_ + 1;
  // Starting from -2, frame 0 does not count as continuous, so touches already down at the first
  // look are not taken for new ones.
  lastFrame_ = frame;
  // A copy: a handler may reach the input (through the application) and change its touches.
  std::vector<Touch>& touches = touchScratch_;
  touches = input.Touches();
  for (const Touch& t : touches) {
    if (resets_ != resets) return;
    auto it = pointers_.find(t.fingerId);
    const auto ignored = std::find(ignored_.begin(), ignored_.end(), t.fingerId);
    // An unknown touch that did not just begin. A finger held since before the system was enabled
    // is put in ignored_ at its first report, sends nothing while it moves, and is taken out when
    // it lifts. Only a lift that is not ignored, in a continuous frame, goes on to the switch.
    if (t.phase != TouchPhase::Began && it == pointers_.end()) {
      const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      if (ignored != ignored_.end() || !continuous || !lifted) {
        if (lifted && ignored != ignored_.end()) ignored_.erase(ignored);
        if (!lifted && ignored == ignored_.end()) ignored_.push_back(t.fingerId);
        continue;
      }
    } else if (t.phase == TouchPhase::Began && ignored != ignored_.end()) {
      // The finger id is in use again for a new touch, which must not inherit the old one's
      // ignored state.
      ignored_.erase(ignored);
    }
    switch (t.phase) {
      case TouchPhase::Began:
        if (it != pointers_.end()) {
          // A second Began for a tracked finger means its end was not seen, so the old press is
          // released without a click before the new one starts.
          PointerEventData stale = it->second;
          pointers_.erase(it);
          Release(stale, false);
          if (resets_ != resets) return;
        }
        Press(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (it != pointers_.end()) {
          PointerEventData data = it->second;
          Move(data, t.position);
          // Stored only if the pointer is still tracked; otherwise a handler that ended it would
          // see it come back.
          if (resets_ == resets && pointers_.count(t.fingerId)) Store(data);
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        const bool canceled = t.phase == TouchPhase::Canceled;
        if (it == pointers_.end()) {
          // Down and up within one frame: still a tap.
          if (canceled) break;
          Press(t.fingerId, t.position);
          if (resets_ != resets) return;
          // Looked up again because Press inserts into the map, and it was the end iterator
          // before.
          it = pointers_.find(t.fingerId);
          if (it == pointers_.end()) break;
        }
        PointerEventData data = it->second;
        // Erased before the last events, so their handlers no longer find this pointer among the
        // pressed ones.
        pointers_.erase(it);
        // Delivers the final stretch of travel. It can still pass the drag threshold, and then the
        // release is no click.
        Move(data, t.position);
        if (resets_ != resets) return;
        Release(data, !canceled);
        break;
      }
    }
  }
  if (resets_ != resets) return;
  // Drops ids the input has forgotten, so a later touch with the same number is not ignored by
  // mistake.
  ignored_.erase(std::remove_if(ignored_.begin(), ignored_.end(), [&](int id) { return !input.FindTouch(id); }),
                 ignored_.end());
  // Pointers the input no longer knows ended without a report.
  std::vector<int>& lost = lostScratch_;
  // Ids are gathered first because Release runs handlers that may change pointers_ during the
  // loop; each id is therefore looked up again below.
  lost.clear();
  for (const auto& [id, data] : pointers_)
    if (!input.FindTouch(id)) lost.push_back(id);
  for (int id : lost) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) continue;
    PointerEventData data = it->second;
    pointers_.erase(it);
    Release(data, false);
    if (resets_ != resets) return;
  }
}

void EventSystem::Press(int pointerId, glm::vec2 position) {
  const std::uint64_t resets = resets_;
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = data.pressPosition = position;
  data.eligibleForClick = true;
  data.eventSystem = this;
  GameObject* hit = HitObject(position);
  data.pointerCurrentRaycast.Reset(hit);

  GameObject* selectable = FindHandlerObject<ISelectHandler>(hit);
  // A press on nothing selectable gives null here and clears the selection.
  if (selectable != selected_.Get()) SetSelectedGameObject(selectable);
  if (resets_ != resets) return;

  GameObject* press = FindHandlerObject<IPointerDownHandler>(hit);
  if (press) {
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (resets_ != resets) return;
  } else {
    // An object that handles clicks but not presses still has to be remembered, as Release
    // compares against it.
    press = FindHandlerObject<IPointerClickHandler>(hit);
  }
  data.pointerPress.Reset(press);
  // Searched from the hit object separately from the press target, so the two can differ: pressing
  // a button inside a draggable list gives the button the press and the list the drag.
  GameObject* drag = FindHandlerObject<IDragHandler>(hit);
  data.pointerDrag.Reset(drag);
  if (drag) {
    // Handlers get the data before it is stored, so a change such as ColorPicker clearing
    // useDragThreshold holds for later moves.
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    if (resets_ != resets) return;
  }
  Store(data);
}

void EventSystem::Move(PointerEventData& data, glm::vec2 position) {
  const std::uint64_t resets = resets_;
  data.delta = position - data.position;
  data.position = position;
  GameObject* drag = data.pointerDrag.Get();
  // Distance is measured from the press point, not summed along the path. With a threshold of 20,
  // going from (100, 100) to (112, 116) is a length of exactly 20 and starts the drag.
  if (drag && !data.dragging &&
      (!data.useDragThreshold || glm::length(position - data.pressPosition) >= DragThresholdPixels())) {
    data.dragging = true;
    data.eligibleForClick = false;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    if (resets_ != resets) return;
    // Something else pressed hands the pointer over to what drags.
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      data.pointerPress.Reset();
      if (resets_ != resets) return;
    }
  }
  // The move that starts a drag also sends its own OnDrag, right after OnBeginDrag. A pointer that
  // rests sends none.
  if (data.dragging && data.delta != glm::vec2(0)) {
    if (GameObject* d = data.pointerDrag.Get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
  }
}

// The order is pointer up, click, end of drag. Without allowClick there is no hit test either, and
// the current raycast is cleared.
void EventSystem::Release(PointerEventData& data, bool allowClick) {
  GameObject* press = data.pointerPress.Get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  GameObject* hit = allowClick ? HitObject(data.position) : nullptr;
  data.pointerCurrentRaycast.Reset(hit);
  // Read again, since the up handlers may have changed or destroyed the target.
  press = data.pointerPress.Get();
  // The click needs the same object at both ends: sliding off a button before lifting finds
  // another handler or none, and no click is sent.
  if (allowClick && data.eligibleForClick && press && press == FindHandlerObject<IPointerClickHandler>(hit))
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  if (data.dragging) {
    if (GameObject* d = data.pointerDrag.Get())
      Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.dragging = false;
}

}  // namespace engine
