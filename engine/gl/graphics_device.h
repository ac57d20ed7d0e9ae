#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/render_frame.h"

namespace engine {

class Mesh;
class Texture;
class Shader;

// Draws frames with OpenGL ES 3.0 on the context that is current when it is made (the platform
// makes the context; tests make one off-screen). Meshes, textures and shaders are uploaded on
// first use and again when they change; their GPU copies die with them, or with the device,
// whichever goes first. Nothing here is thread-safe: one device, the main thread.
class GraphicsDevice {
 public:
  GraphicsDevice();
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)".
  const std::string& Description() const { return description_; }
  // Whether the GPU copies made under `generation` still belong to a live device.
  static bool IsCurrentGeneration(std::uint64_t generation);
  std::uint64_t Generation() const { return generation_; }

  // Draws the frame into the current framebuffer (viewport = frame.target).
  void Execute(const RenderFrame& frame);
  // The current framebuffer's pixels, top row first.
  Image ReadPixels(glm::ivec2 size) const;
  // The same into `into`, whose storage is kept when it is large enough.
  void ReadPixels(glm::ivec2 size, Image& into) const;
  // Waits until the GPU is done (for timing and read-back).
  void Finish() const;
  // Hands the frame's commands to the GPU and waits until the frame before it is done: at most one
  // frame in flight while the next one is made, as a window's swap chain keeps it.
  void EndFrame();

  int LastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::uint64_t generation_;
  std::string description_;
  int lastDrawCalls_ = 0;
};

}  // namespace engine
