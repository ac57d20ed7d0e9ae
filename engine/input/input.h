#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

// Key codes follow ASCII where there is one; Escape doubles as the phone's Back key.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Delete = 127,
  LeftArrow = 1000,
  RightArrow,
  UpArrow,
  DownArrow,
  Home,
  End,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  PageUp,
  PageDown,
  Insert,
  LeftShift = 1100,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  // Digits and letters keep their ASCII codes (lower case for letters).
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};       // pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// The input state of one frame: keys, touches (the mouse acts as finger 0 where there is no touch
// screen) and typed text. The platform feeds it while pumping events; edges ("down this frame")
// last until the next frame's events.
class Input {
 public:
  // The density assumed when the platform cannot tell: the baseline phone density, where one
  // density-independent pixel is one pixel.
  static constexpr float kFallbackDpi = 160.0f;

  // Start of a frame's events: forget last frame's edges, settle ended touches.
  void BeginFrame();

  // Forgets the input held now: keys, mouse buttons, touches, scrolling and typed text read as none
  // for the rest of the frame, and what is still held comes back only when pressed again. The mouse
  // keeps its position. BeforeReset() is this frame's input as the platform gave it, for the debug
  // overlay that keeps working while the game hears nothing.
  void Reset();
  const Input& BeforeReset() const { return beforeReset_ ? *beforeReset_ : *this; }

  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  // Takes this frame's press of `key` for the caller: later readers this frame see no press (a
  // system dialog that answers Back keeps it from the game). True when there was one.
  bool ConsumeKeyDown(KeyCode key);

  void TouchDown(int fingerId, glm::vec2 position);
  void TouchMove(int fingerId, glm::vec2 position);
  void TouchUp(int fingerId, glm::vec2 position, bool canceled = false);
  const std::vector<Touch>& Touches() const { return touches_; }
  std::size_t TouchCount() const { return touches_.size(); }
  const Touch* FindTouch(int fingerId) const;
  // The smallest finger id not held by a current touch, `preferred` when it is free.
  int FreeFingerId(int preferred = 0) const;

  // The mouse, where there is one: position in pixels (origin bottom-left, y up) and buttons.
  void SetMousePosition(glm::vec2 position);
  glm::vec2 MousePosition() const { return mousePosition_; }
  bool MousePresent() const { return mousePresent_; }
  void PressMouseButton(MouseButton button);
  void ReleaseMouseButton(MouseButton button);
  bool GetMouseButton(MouseButton button) const { return mouse_[Index(button)].held; }
  bool GetMouseButtonDown(MouseButton button) const { return mouse_[Index(button)].down; }
  bool GetMouseButtonUp(MouseButton button) const { return mouse_[Index(button)].up; }
  // Wheel movement this frame; +y away from the user.
  void AddScroll(glm::vec2 delta);
  glm::vec2 MouseScrollDelta() const { return scroll_; }

  void AddText(const std::string& utf8);
  // Text typed during this frame.
  const std::string& InputString() const { return text_; }
  // This frame's typing in the order it came: a key pressed (`key`, no text) or text typed (`key`
  // None, the bytes [begin, end) of InputString()), so that a letter typed after a Backspace in the
  // same frame stays.
  struct Keystroke {
    KeyCode key = KeyCode::None;
    std::size_t begin = 0, end = 0;
  };
  const std::vector<Keystroke>& Keystrokes() const { return keystrokes_; }
  std::string_view TextOf(const Keystroke& k) const { return std::string_view(text_).substr(k.begin, k.end - k.begin); }

  // Dots per inch of the screen; 0 when the platform cannot tell.
  float ScreenDpi() const { return dpi_; }
  void SetScreenDpi(float dpi);
  // The density to compute with: the screen's, or kFallbackDpi when it is unknown.
  float DensityDpi() const { return dpi_ > 0 ? dpi_ : kFallbackDpi; }
  // Density-independent pixels (1/160 inch) to pixels, for thresholds that should feel the same on
  // every screen.
  float DpToPixels(float dp) const { return dp * DensityDpi() / 160.0f; }

  // Every feeding call above is told to `tape` from now on (none: nobody); a recording of a run.
  void SetTape(InputTape* tape) { tape_ = tape; }
  // Feeds one recorded event, as the call it was recorded from.
  void Apply(const InputEvent& event);

 private:
  void Tell(InputEvent::Kind kind, int id = 0, glm::vec2 position = glm::vec2(0), const std::string& text = {}) {
    if (tape_) tape_->Record({kind, id, position, text});
  }
  struct KeyState {
    KeyCode key;
    bool held;
    bool down;
    bool up;
  };
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  KeyState* Find(KeyCode key);
  const KeyState* Find(KeyCode key) const;
  static std::size_t Index(MouseButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < 3 ? i : 0;
  }

  std::vector<KeyState> keys_;
  std::vector<Touch> touches_;
  std::string text_;
  std::vector<Keystroke> keystrokes_;
  ButtonState mouse_[3];
  glm::vec2 mousePosition_{0};
  glm::vec2 scroll_{0};
  bool mousePresent_ = false;
  float dpi_ = 0;
  InputTape* tape_ = nullptr;
  std::shared_ptr<const Input> beforeReset_;  // this frame's, once reset
};

}  // namespace engine
