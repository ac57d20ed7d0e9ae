/*
 * Keeps one process-wide list of shaders, filled with the built-in ones on first use, and looks
 * them up in it by name. Lookups hand out shared ownership, so a replaced shader lives on with
 * whoever still holds it.
 */
#include "engine/render/shader.h"

#include <algorithm>

#include "engine/render/builtin_shaders.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<Shader>>& Registered() {
  static std::vector<std::shared_ptr<Shader>> shaders = MakeBuiltinShaders();
  return shaders;
}
}  // namespace

// The base is initialised before desc_, so the name is copied before desc is moved from.
Shader::Shader(Desc desc) : Object(desc.name), desc_(std::move(desc)) {}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
  for (const ShaderProperty& p : desc_.properties)
    if (p.name == name) return &p;
  return nullptr;
}

const ShaderProperty* Shader::PerInstanceTexture() const {
  for (const ShaderProperty& p : desc_.properties)
    if (p.perInstance && p.kind == ShaderPropertyKind::Texture) return &p;
  return nullptr;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  for (const auto& s : Registered())
    if (s->Name() == name) return s;
  return nullptr;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
  if (!shader) return;
  auto& all = Registered();
  auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s->Name() == shader->Name(); });
  // A shader registered under a name already in the list takes over that slot, so a built-in one
  // can be overridden.
  if (it != all.end()) {
    *it = std::move(shader);
  } else {
    all.push_back(std::move(shader));
  }
}

std::vector<std::string> Shader::Names() {
  std::vector<std::string> out;
  for (const auto& s : Registered()) out.push_back(s->Name());
  return out;
}

}  // namespace engine
