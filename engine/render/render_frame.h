#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Mesh;
class Material;
class Texture;

// What one instance of a draw carries: its model matrix, its colour ("_MainColor" times any
// per-renderer tint) and, in params.x, its row in the frame's ramp atlas.
struct InstanceData {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  glm::vec4 params{0.0f};
};

enum class DrawPass : std::uint8_t { Opaque, Shadow, Transparent };

// One instanced draw call.
struct DrawCommand {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t firstInstance = 0;
  std::uint32_t instanceCount = 0;
  DrawPass pass = DrawPass::Opaque;
};

struct LightSetup {
  glm::vec3 toLight{0, 1, 0};  // unit vector toward the light
  glm::vec3 color{1};
  glm::vec3 ambient{0.3f};
  bool shadows = false;
  glm::vec4 shadowColor{0, 0, 0, 0.35f};
  glm::mat4 shadowProjection{1.0f};  // flattens world points onto the shadow plane along the light
};

// Everything one camera draws, in order.
struct CameraPass {
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0};
  glm::vec4 clearColor{0, 0, 0, 1};
  bool clearColorBuffer = true;
  bool clearDepth = true;
  LightSetup light;
  std::uint32_t firstCommand = 0;
  std::uint32_t commandCount = 0;
};

// A frame's draw list: built on the CPU by the scene renderer, drawn by the graphics device.
struct RenderFrame {
  glm::ivec2 target{1, 1};
  std::vector<InstanceData> instances;
  std::vector<DrawCommand> commands;
  std::vector<CameraPass> passes;
  // The rows of the ramp atlas (nullptr: the built-in default ramp).
  std::vector<const Texture*> ramps;

  void Clear() {
    instances.clear();
    commands.clear();
    passes.clear();
    ramps.clear();
  }
};

}  // namespace engine
