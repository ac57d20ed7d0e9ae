#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/render/gpu_resource.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };

// Draw order buckets: lower first. Opaque geometry is drawn front to back in batches, everything
// from kTransparentQueue on back to front.
constexpr int kGeometryQueue = 2000;
constexpr int kTransparentQueue = 3000;

enum class ShaderPropertyKind { Color, Float, Texture };

// Which built-in texture a texture property falls back to.
enum class DefaultTexture { White, Ramp, Dot };

struct ShaderProperty {
  std::string name;
  ShaderPropertyKind kind = ShaderPropertyKind::Color;
  Color color = Color::White();
  float value = 0;
  DefaultTexture texture = DefaultTexture::White;
  // A one-row texture (a ramp) that each instance brings along: the renderer gathers the frame's
  // ramps into one atlas, so materials that differ only in it still share a draw. At most one such
  // property per shader; the shader samples it at v = (i_Params.x + 0.5) / u_RampRows.
  bool perInstance = false;
};

// A GLSL ES 3.00 program with its render state and the properties materials may set. Vertex inputs
// and frame uniforms follow one layout for every shader (see builtin_shaders.cpp). The property
// named by InstancedColor() is not a uniform: it travels with each instance, as does a per-instance
// ramp, so renderers whose materials differ only in those still share one draw.
class Shader final : public Object {
 public:
  struct Desc {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true;
    bool cullBack = true;
    int queue = kGeometryQueue;
    std::vector<ShaderProperty> properties;
  };
  explicit Shader(Desc desc);

  const std::string& VertexSource() const { return desc_.vertexSource; }
  const std::string& FragmentSource() const { return desc_.fragmentSource; }
  BlendMode Blend() const { return desc_.blend; }
  bool DepthWrite() const { return desc_.depthWrite; }
  bool CullBack() const { return desc_.cullBack; }
  int Queue() const { return desc_.queue; }
  const std::vector<ShaderProperty>& Properties() const { return desc_.properties; }
  const ShaderProperty* FindProperty(std::string_view name) const;
  static constexpr std::string_view InstancedColor() { return "_MainColor"; }
  // The per-instance texture property, or nullptr.
  const ShaderProperty* PerInstanceTexture() const;

  GpuSlot& Gpu() const { return gpu_; }

  // The built-in shaders: "Toon" (lit through a diffuse ramp), "Unlit", "Transparent" (toon, alpha
  // blended), "Sprite", "Particle" (alpha blended) and "ParticleAdditive"; plus any registered.
  static std::shared_ptr<Shader> Find(std::string_view name);
  static void Register(std::shared_ptr<Shader> shader);
  static std::vector<std::string> Names();

 private:
  Desc desc_;
  mutable GpuSlot gpu_;
};

}  // namespace engine
