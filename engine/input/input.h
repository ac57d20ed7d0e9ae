#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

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
};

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
  // Start of a frame's events: forget last frame's edges, settle ended touches.
  void BeginFrame();

  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;

  void TouchDown(int fingerId, glm::vec2 position);
  void TouchMove(int fingerId, glm::vec2 position);
  void TouchUp(int fingerId, glm::vec2 position, bool canceled = false);
  const std::vector<Touch>& Touches() const { return touches_; }
  const Touch* FindTouch(int fingerId) const;

  void AddText(const std::string& utf8) { text_ += utf8; }
  // Text typed during this frame.
  const std::string& InputString() const { return text_; }

  // Dots per inch of the screen; 0 when the platform cannot tell.
  float ScreenDpi() const { return dpi_; }
  void SetScreenDpi(float dpi) { dpi_ = dpi; }

 private:
  struct KeyState {
    KeyCode key;
    bool held;
    bool down;
    bool up;
  };
  KeyState* Find(KeyCode key);
  const KeyState* Find(KeyCode key) const;

  std::vector<KeyState> keys_;
  std::vector<Touch> touches_;
  std::string text_;
  float dpi_ = 0;
};

}  // namespace engine
