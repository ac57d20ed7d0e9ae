/*
 * Turns the platform's calls into one frame's input state: what is held, the down and up edges,
 * touches, typed text and scroll. BeginFrame must run before a frame's events, because it drops
 * what lasts only one frame and the feeding calls build on what is left. Each feeding call tells
 * the tape first, ahead of any early return, so a recording also holds calls that changed nothing.
 * Apply plays a record back through those same calls.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
  for (KeyState& k : keys_) k.down = k.up = false;
  // Ended and canceled touches stay listed for the frame in which they end. They must go before
  // the loop below, which would turn them into stationary ones.
  touches_.erase(
      std::remove_if(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
      touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0);
  }
  text_.clear();
  keystrokes_.clear();
  for (ButtonState& b : mouse_) b.down = b.up = false;
  scroll_ = glm::vec2(0);
  beforeReset_.reset();
}

void Input::Reset() {
  // Only the first reset of a frame takes the copy; a second would save the state already emptied.
  // The pointer is null while copying, so copies never nest.
  if (!beforeReset_) beforeReset_ = std::make_shared<const Input>(*this);
  // The entries stay and only their flags are cleared, so the later release of a key that was down
  // gives no up edge.
  for (KeyState& k : keys_) k.held = k.down = k.up = false;
  touches_.clear();
  text_.clear();
  keystrokes_.clear();
  for (ButtonState& b : mouse_) b = ButtonState{};
  scroll_ = glm::vec2(0);
}

Input::KeyState* Input::Find(KeyCode key) {
  for (KeyState& k : keys_)
    if (k.key == key) return &k;
  return nullptr;
}

const Input::KeyState* Input::Find(KeyCode key) const {
  for (const KeyState& k : keys_)
    if (k.key == key) return &k;
  return nullptr;
}

void Input::PressKey(KeyCode key) {
  Tell(InputEvent::Kind::KeyDown, static_cast<int>(key));
  KeyState* k = Find(key);
  if (!k) {
    keys_.push_back({key, false, false, false});
    k = &keys_.back();
  }
  // A repeated press of a held key gives neither a new edge nor a keystroke.
  if (!k->held) {
    k->down = true;
    keystrokes_.push_back({key, 0, 0});
  }
  k->held = true;
}

void Input::ReleaseKey(KeyCode key) {
  Tell(InputEvent::Kind::KeyUp, static_cast<int>(key));
  KeyState* k = Find(key);
  if (!k || !k->held) return;
  // The down edge is left alone: a key pressed and released within one frame reads as down and up,
  // but not held.
  k->held = false;
  k->up = true;
}

bool Input::GetKey(KeyCode key) const {
  const KeyState* k = Find(key);
  return k && k->held;
}
bool Input::GetKeyDown(KeyCode key) const {
  const KeyState* k = Find(key);
  return k && k->down;
}
bool Input::ConsumeKeyDown(KeyCode key) {
  KeyState* k = Find(key);
  if (!k || !k->down) return false;
  // Only the edge is taken; the key still reads as held and its entry in the keystrokes remains.
  k->down = false;
  return true;
}

bool Input::GetKeyUp(KeyCode key) const {
  const KeyState* k = Find(key);
  return k && k->up;
}

const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::TouchDown(int fingerId, glm::vec2 position) {
  Tell(InputEvent::Kind::TouchDown, fingerId, position);
  for (Touch& t : touches_) {
    if (t.fingerId == fingerId) {
      // An id already listed starts over in place, which keeps ids unique in the list.
      t = {fingerId, position, glm::vec2(0), TouchPhase::Began};
      return;
    }
  }
  touches_.push_back({fingerId, position, glm::vec2(0), TouchPhase::Began});
}

void Input::TouchMove(int fingerId, glm::vec2 position) {
  Tell(InputEvent::Kind::TouchMove, fingerId, position);
  for (Touch& t : touches_) {
    if (t.fingerId != fingerId) continue;
    // Moves within a frame add up: x going from 10 to 13 to 18 gives a delta of 8.
    t.deltaPosition += position - t.position;
    t.position = position;
    // Began outlasts moves in the same frame, so readers still see the touch start.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    return;
  }
}

void Input::TouchUp(int fingerId, glm::vec2 position, bool canceled) {
  Tell(canceled ? InputEvent::Kind::TouchCancel : InputEvent::Kind::TouchUp, fingerId, position);
  for (Touch& t : touches_) {
    if (t.fingerId != fingerId) continue;
    t.deltaPosition += position - t.position;
    t.position = position;
    t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    return;
  }
}

// An ended touch holds its id until the next BeginFrame. With 0 and 1 listed, a preferred 1 gives
// 2; a negative preference goes straight to the search.
int Input::FreeFingerId(int preferred) const {
  auto taken = [this](int id) { return FindTouch(id) != nullptr; };
  if (preferred >= 0 && !taken(preferred)) return preferred;
  int id = 0;
  while (taken(id)) ++id;
  return id;
}

void Input::SetMousePosition(glm::vec2 position) {
  Tell(InputEvent::Kind::MouseMove, 0, position);
  mousePosition_ = position;
  mousePresent_ = true;
}

void Input::PressMouseButton(MouseButton button) {
  Tell(InputEvent::Kind::MouseDown, static_cast<int>(button));
  // Index sends a value outside the three buttons to the left one, so the array access stays in
  // range.
  ButtonState& b = mouse_[Index(button)];
  if (!b.held) b.down = true;
  b.held = true;
  mousePresent_ = true;
}

void Input::ReleaseMouseButton(MouseButton button) {
  Tell(InputEvent::Kind::MouseUp, static_cast<int>(button));
  ButtonState& b = mouse_[Index(button)];
  if (!b.held) return;
  b.held = false;
  b.up = true;
}

void Input::AddScroll(glm::vec2 delta) {
  Tell(InputEvent::Kind::Scroll, 0, delta);
  scroll_ += delta;
}

void Input::AddText(const std::string& utf8) {
  Tell(InputEvent::Kind::Text, 0, glm::vec2(0), utf8);
  if (utf8.empty()) return;
  // Text that follows text joins it; after a key it starts anew.
  if (!keystrokes_.empty() && keystrokes_.back().key == KeyCode::None && keystrokes_.back().end == text_.size())
    keystrokes_.back().end += utf8.size();
  else
    keystrokes_.push_back({KeyCode::None, text_.size(), text_.size() + utf8.size()});
  // Appended last, because the ranges above start from the length before it: "ab", Backspace, "c"
  // gives [0, 2), the key, then [2, 3).
  text_ += utf8;
}

void Input::SetScreenDpi(float dpi) {
  Tell(InputEvent::Kind::Dpi, 0, glm::vec2(dpi, 0));
  // A negative or NaN density is stored as 0, meaning unknown, while the tape gets the value as
  // passed.
  dpi_ = dpi > 0 ? dpi : 0;
}

// A tape set on this object hears the replayed events again, since they pass through the public
// calls.
void Input::Apply(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::TouchDown:
      TouchDown(e.id, e.position);
      break;
    case Kind::TouchMove:
      TouchMove(e.id, e.position);
      break;
    case Kind::TouchUp:
    case Kind::TouchCancel:
      TouchUp(e.id, e.position, e.kind == Kind::TouchCancel);
      break;
    case Kind::KeyDown:
      PressKey(static_cast<KeyCode>(e.id));
      break;
    case Kind::KeyUp:
      ReleaseKey(static_cast<KeyCode>(e.id));
      break;
    case Kind::Text:
      AddText(e.text);
      break;
    case Kind::MouseMove:
      SetMousePosition(e.position);
      break;
    case Kind::MouseDown:
      PressMouseButton(static_cast<MouseButton>(e.id));
      break;
    case Kind::MouseUp:
      ReleaseMouseButton(static_cast<MouseButton>(e.id));
      break;
    case Kind::Scroll:
      AddScroll(e.position);
      break;
    case Kind::Dpi:
      SetScreenDpi(e.position.x);
      break;
  }
}

}  // namespace engine
