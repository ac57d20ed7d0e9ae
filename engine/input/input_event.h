#pragma once

#include <glm/vec2.hpp>
#include <string>

namespace engine {

// One thing the platform told the input, as Input's feeding calls take it: a recording of these,
// applied in the same frames, gives the same input.
struct InputEvent {
  enum class Kind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseDown,
    MouseUp,
    Scroll,
    Dpi
  };
  Kind kind = Kind::TouchDown;
  int id = 0;             // finger, key code or mouse button
  glm::vec2 position{0};  // pixels (touches, mouse), the scroll, or the density in x
  std::string text;

  bool operator==(const InputEvent&) const = default;
};

// Hears every call that feeds the input (Input::SetTape).
class InputTape {
 public:
  virtual ~InputTape() = default;
  virtual void Record(const InputEvent& event) = 0;
};

}  // namespace engine
