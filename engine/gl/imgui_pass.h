#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>

namespace engine {

class Input;

// The immediate-mode debug pass: Dear ImGui over the rendered frame, for the subscribers to
// DebugGui::OnGui, in DebugGui's font. Needs the GL context current; the platform runs it after the
// scene. It reads the frame's input as the platform gave it, also when the game's input has been
// reset.
class ImGuiPass {
 public:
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
  void BuildFont(glm::ivec2 size);
  void Draw(glm::ivec2 size);

  std::unique_ptr<Gpu> gpu_;
  void* context_ = nullptr;  // ImGuiContext
  bool wantsPointer_ = false;
  int lastDrawCalls_ = 0;
  float fontRequest_ = 0;  // the size last asked for; 0 before an atlas is built
  float fontPixels_ = 0;   // the size of the atlas built for it
  std::filesystem::path builtFontFile_;
};

}  // namespace engine
