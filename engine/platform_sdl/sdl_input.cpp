/*
 * Translates SDL events into calls on the shared Input object. Handle sorts each event by type,
 * converts its position to bottom-left drawable pixels with the sizes from SetViewport, and
 * forwards it. Real fingers are tracked in fingers_, which pairs SDL's id with the small one Input
 * knows, while a held left button is tracked in mouseFinger_. A pointer's down, move and up events
 * must all reach the same mapper, because moves and releases are matched against that state.
 */
#include "engine/platform_sdl/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

void SdlInputMapper::SetViewport(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
  // Sizes are raised to at least 1 so a collapsed window cannot cause a division by zero below.
  pixels_ = glm::vec2(std::max(drawablePixels.x, 1), std::max(drawablePixels.y, 1));
  const glm::vec2 points(std::max(windowPoints.x, 1), std::max(windowPoints.y, 1));
  scale_ = pixels_ / points;
}

// Scales points to pixels and flips y. With a 540x960 window on a 1080x1920 drawable the scale is
// 2, so (10, 100) becomes (20, 1719); the extra 1 puts point row 0 on the top pixel row, 1919.
glm::vec2 SdlInputMapper::FromWindow(float x, float y) const { return {x * scale_.x, pixels_.y - 1.0f - y * scale_.y}; }

// Finger positions arrive as fractions of the window, so they are multiplied by the pixel size
// directly: y 0.25 of 1920 pixels becomes 1440 from the bottom.
glm::vec2 SdlInputMapper::FromNormalized(float x, float y) const { return {x * pixels_.x, (1.0f - y) * pixels_.y}; }

int SdlInputMapper::FingerFor(std::int64_t sdlId) const {
  for (const Finger& f : fingers_)
    if (f.sdlId == sdlId) return f.id;
  return -1;
}

KeyCode SdlInputMapper::MapKey(std::int32_t k) {
  // Letters and digits are cast straight across, which relies on KeyCode using SDL's values for
  // them.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(k);
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(k);
  // Function keys are moved by their distance from F1, so F3 becomes KeyCode::F1 + 2; KeyCode must
  // keep F1 to F12 consecutive.
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // Android's Back
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

void SdlInputMapper::CancelPointers() {
  for (const Finger& f : fingers_)
    input_.TouchUp(f.id, input_.FindTouch(f.id) ? input_.FindTouch(f.id)->position : glm::vec2(0), true);
  // With the list emptied, a late motion or release from one of these fingers finds no match and
  // is ignored.
  fingers_.clear();
  if (mouseFinger_ >= 0) {
    const Touch* t = input_.FindTouch(mouseFinger_);
    input_.TouchUp(mouseFinger_, t ? t->position : glm::vec2(0), true);
    mouseFinger_ = -1;
  }
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) input_.ReleaseMouseButton(b);
}

bool SdlInputMapper::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode key = MapKey(e.key.keysym.sym);
      // An unmapped key is still an input event, so it reports true without touching Input.
      if (key == KeyCode::None) return true;
      if (e.type == SDL_KEYDOWN) {
        input_.PressKey(key);
      } else {
        input_.ReleaseKey(key);
      }
      return true;
    }
    case SDL_TEXTINPUT:
      input_.AddText(e.text.text);
      return true;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      const glm::vec2 p = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input_.SetMousePosition(p);
      // While the left button is held, the touch it stands for follows the cursor.
      if (mouseFinger_ >= 0) input_.TouchMove(mouseFinger_, p);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const glm::vec2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input_.SetMousePosition(p);
      MouseButton button;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          button = MouseButton::Left;
          break;
        case SDL_BUTTON_RIGHT:
          button = MouseButton::Right;
          break;
        case SDL_BUTTON_MIDDLE:
          button = MouseButton::Middle;
          break;
        default:
          // Other buttons have moved the cursor by now, but press nothing.
          return true;
      }
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down) {
        input_.PressMouseButton(button);
      } else {
        input_.ReleaseMouseButton(button);
      }
      if (button != MouseButton::Left) return true;
      // The checks on mouseFinger_ keep presses and releases paired: a repeated press starts no
      // second touch, and a release after CancelPointers ends none.
      if (down && mouseFinger_ < 0) {
        mouseFinger_ = input_.FreeFingerId(0);
        input_.TouchDown(mouseFinger_, p);
      } else if (!down && mouseFinger_ >= 0) {
        input_.TouchUp(mouseFinger_, p);
        mouseFinger_ = -1;
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      glm::vec2 d(e.wheel.preciseX, e.wheel.preciseY);
      // A flipped wheel reports reversed values, so negating them gives the same sign for the same
      // physical turn.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) d = -d;
      input_.AddScroll(d);
      return true;
    }
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // A second down for a finger already tracked is ignored, so one finger never holds two ids.
      if (FingerFor(e.tfinger.fingerId) >= 0) return true;
      const int id = input_.FreeFingerId(0);
      fingers_.push_back({e.tfinger.fingerId, id});
      input_.TouchDown(id, FromNormalized(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const int id = FingerFor(e.tfinger.fingerId);
      if (id >= 0) input_.TouchMove(id, FromNormalized(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // Looks up the entry itself instead of calling FingerFor, because the iterator is needed to
      // erase it.
      auto it = std::find_if(fingers_.begin(), fingers_.end(),
                             [&](const Finger& f) { return f.sdlId == e.tfinger.fingerId; });
      if (it == fingers_.end()) return true;
      input_.TouchUp(it->id, FromNormalized(e.tfinger.x, e.tfinger.y));
      fingers_.erase(it);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
