#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

// A shader with values for its named properties: colours ("_MainColor"), textures
// ("_DiffuseRampTex") and floats. Unset properties read as the shader's defaults. Materials are
// shared between renderers; Renderer::GetMaterial() gives a renderer its own copy.
//
// As designer data (".mat" JSON):
//   {"shader": "Toon", "renderQueue": 2000,
//    "properties": {"_MainColor": "#F2B632", "_DiffuseRampTex": "Textures/GoldRamp", "_Glossiness": 0.7}}
// A number is a float, a colour string or [r, g, b(, a)] a colour, any other string (or {"guid"})
// a texture.
class Material final : public Object {
 public:
  explicit Material(std::shared_ptr<Shader> shader, std::string name = "Material");

  // A copy with its own property values. The copy remembers where it came from: when this
  // material takes new contents, so does the copy, except for what was changed on it since.
  std::shared_ptr<Material> Clone(std::string name) const;
  // Takes the shader, queue and values of `fresh` (a new load of the same file), and hands the
  // change on to the copies made from this one, which keep what was set on them since.
  void TakeContents(const Material& fresh);

  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader);

  void SetColor(std::string_view name, Color c);
  Color GetColor(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
  // nullptr when unset (the shader's built-in default is used then).
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // "_MainColor", the colour the game tints renderers with.
  Color MainColor() const { return GetColor(Shader::InstancedColor()); }
  void SetMainColor(Color c) { SetColor(Shader::InstancedColor(), c); }

  // The shader's queue unless set.
  int RenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_->Queue() : kGeometryQueue); }
  void SetRenderQueue(int queue) {
    renderQueue_ = queue;
    ++version_;
  }
  bool IsTransparent() const { return RenderQueue() >= kTransparentQueue; }

  // Materials with equal batch keys draw in one instanced call: same shader, queue, textures and
  // values, the per-instance colour and ramp aside.
  std::uint64_t BatchKey() const;
  bool SameBatchState(const Material& other) const;
  std::uint64_t Version() const { return version_; }

  struct Value {
    std::string name;
    ShaderPropertyKind kind;
    Color color;
    float number = 0;
    std::shared_ptr<Texture> texture;
  };
  const std::vector<Value>& Values() const { return values_; }

 private:
  Value& Slot(std::string_view name, ShaderPropertyKind kind);
  const Value* FindValue(std::string_view name) const;
  struct Contents {
    std::shared_ptr<Shader> shader;
    std::vector<Value> values;
    int renderQueue;
  };
  Contents Snapshot() const { return {shader_, values_, renderQueue_}; }
  // `before` and `now` are what the material this one was copied from had and has.
  void Merge(const Contents& before, const Material& now);
  void HandOn(const Contents& before);

  std::shared_ptr<Shader> shader_;
  std::vector<Value> values_;
  int renderQueue_ = -1;
  std::uint64_t version_ = 1;
  mutable std::uint64_t keyVersion_ = 0;
  mutable std::uint64_t key_ = 0;
  mutable std::vector<std::weak_ptr<Material>> copies_;
};

}  // namespace engine
