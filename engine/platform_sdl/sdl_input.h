#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/input.h"

union SDL_Event;

namespace engine {

// Turns SDL's input events into Input state: keys (Escape and the phone's Back both as
// KeyCode::Escape), typed text, the mouse, and touches. Fingers get small ids, the lowest free one
// first; the mouse's left button is a pointer too, as finger 0 when that is free. Mouse events that
// SDL synthesises from touches (and the reverse) are dropped so one press is never two pointers.
class SdlInputMapper {
 public:
  explicit SdlInputMapper(Input& input) : input_(input) {}

  // Window size in points and drawable size in pixels; positions are reported in drawable pixels,
  // origin bottom-left.
  void SetViewport(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
  // Applies one event; false when it is not an input event.
  bool Handle(const SDL_Event& event);
  // Ends every pointer (focus lost, window hidden): their touches are canceled.
  void CancelPointers();

  static KeyCode MapKey(std::int32_t sdlKeycode);

 private:
  struct Finger {
    std::int64_t sdlId;
    int id;
  };
  glm::vec2 FromWindow(float x, float y) const;
  glm::vec2 FromNormalized(float x, float y) const;
  int FingerFor(std::int64_t sdlId) const;

  Input& input_;
  glm::vec2 scale_{1, 1};
  glm::vec2 pixels_{540, 960};
  std::vector<Finger> fingers_;
  int mouseFinger_ = -1;  // the finger the held left button drives, -1 when up
};

}  // namespace engine
