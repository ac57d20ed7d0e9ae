#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/event.h"

namespace engine {

class Input;

// The immediate-mode debug pass: Dear ImGui over the rendered frame. Subscribers to OnGui make
// their ImGui:: calls while it is raised; with no subscriber no ImGui frame is made at all (no
// context, no draw, no cost). Needs the GL context current; the platform runs it after the scene.
class ImGuiPass {
 public:
  static inline Event<> OnGui;

  ImGuiPass();
  ~ImGuiPass();
  ImGuiPass(const ImGuiPass&) = delete;
  ImGuiPass& operator=(const ImGuiPass&) = delete;

  // One ImGui frame with the frame's input, drawn over the current framebuffer of `size` pixels.
  // Returns whether anything ran.
  bool Run(const Input& input, glm::ivec2 size, float deltaTime);
  // Whether ImGui used the pointer last frame (a window is under it), so the game can ignore it.
  bool WantsPointer() const { return wantsPointer_; }
  int LastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct Gpu;
  void Feed(const Input& input, glm::ivec2 size, float deltaTime);
  void Draw(glm::ivec2 size);

  std::unique_ptr<Gpu> gpu_;
  void* context_ = nullptr;  // ImGuiContext
  bool wantsPointer_ = false;
  int lastDrawCalls_ = 0;
};

}  // namespace engine
