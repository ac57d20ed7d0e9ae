/*
 * Stores a shader with named overrides for its properties, passes reloaded contents on to copies,
 * and tells which materials can share a draw. Reads try the material's own value first and then,
 * for colours and floats, the shader's default. Changes to shader, queue or values raise version_,
 * and the cached batch key is rebuilt when that number has moved on. New contents travel down a
 * tree of weak links from each material to its clones, merged at each step against what the source
 * held before.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr std::uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// Folds in raw bytes, one xor and multiply each, so the order of the calls counts. Pointers go in
// as addresses, which makes a key good only within one run.
void Mix(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
}
template <class T>
void Mix(std::uint64_t& h, const T& v) {
  Mix(h, &v, sizeof(T));
}
}  // namespace

// A null shader falls back to the one named "Toon".
Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Object(std::move(name)), shader_(shader ? std::move(shader) : Shader::Find("Toon")) {}

std::shared_ptr<Material> Material::Clone(std::string name) const {
  auto m = std::make_shared<Material>(shader_, std::move(name));
  m->values_ = values_;
  // The raw field is copied, so a queue left at -1 goes on following the shader in the copy too.
  m->renderQueue_ = renderQueue_;
  // Copies come and go (a renderer's own material dies with it): the dead are forgotten as the
  // list doubles.
  if (copies_.size() >= 16 && (copies_.size() & (copies_.size() - 1)) == 0)
    std::erase_if(copies_, [](const std::weak_ptr<Material>& c) { return c.expired(); });
  // A weak link: the source never keeps a copy alive. The purge above runs at sizes 16, 32, 64 and
  // so on, where size & (size - 1) is 0.
  copies_.push_back(m);
  return m;
}

namespace {
// Two missing values count as the same, which Merge relies on. Only the member that fits the kind
// is compared, and textures by identity.
bool SameMaterialValue(const Material::Value* a, const Material::Value* b) {
  if (!a || !b) return a == b;
  if (a->kind != b->kind) return false;
  switch (a->kind) {
    case ShaderPropertyKind::Color:
      return a->color == b->color;
    case ShaderPropertyKind::Float:
      return a->number == b->number;
    case ShaderPropertyKind::Texture:
      return a->texture == b->texture;
  }
  return false;
}

const Material::Value* FindMaterialValue(const std::vector<Material::Value>& values, std::string_view name) {
  for (const Material::Value& v : values)
    if (v.name == name) return &v;
  return nullptr;
}
}  // namespace

void Material::TakeContents(const Material& fresh) {
  if (&fresh == this) return;
  // Taken before anything is overwritten, since the copies need the old contents to tell their own
  // changes from inherited ones.
  const Contents before = Snapshot();
  shader_ = fresh.shader_;
  values_ = fresh.values_;
  renderQueue_ = fresh.renderQueue_;
  ++version_;
  HandOn(before);
}

void Material::HandOn(const Contents& before) {
  for (const std::weak_ptr<Material>& weak : copies_)
    if (const std::shared_ptr<Material> copy = weak.lock()) copy->Merge(before, *this);
}

// A three-way merge. If the source's "_Glossiness" goes from 0.5 to 0.7, a copy still at 0.5 takes
// 0.7, while one set to 0.9 keeps 0.9. A value the source no longer has is dropped from a copy
// that had left it alone, and a new one is added.
void Material::Merge(const Contents& before, const Material& now) {
  const Contents mine = Snapshot();
  // What this copy still has as it came is what the source had: that follows the source.
  if (shader_ == before.shader) shader_ = now.shader_;
  if (renderQueue_ == before.renderQueue) renderQueue_ = now.renderQueue_;
  std::vector<std::string> names;
  for (const auto* list : {&before.values, &now.values_, &mine.values})
    for (const Value& v : *list)
      if (std::find(names.begin(), names.end(), v.name) == names.end()) names.push_back(v.name);
  std::vector<Value> merged;
  for (const std::string& name : names) {
    const Value* own = FindMaterialValue(mine.values, name);
    const Value* taken =
        SameMaterialValue(own, FindMaterialValue(before.values, name)) ? FindMaterialValue(now.values_, name) : own;
    if (taken) merged.push_back(*taken);
  }
  values_ = std::move(merged);
  ++version_;
  // This copy's own copies are measured against what it held before the merge, so the change goes
  // down the whole tree.
  HandOn(mine);
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  // Null is ignored. Values set for the old shader stay, even when the new one has no such
  // property.
  if (!shader) return;
  shader_ = std::move(shader);
  ++version_;
}

// Finds or adds the named value and marks the material changed, so call it only to write. The
// reference holds until values_ next grows.
Material::Value& Material::Slot(std::string_view name, ShaderPropertyKind kind) {
  ++version_;
  for (Value& v : values_)
    if (v.name == name) {
      // Setting a name with another type changes its kind; the getters check the kind, so the
      // earlier member is no longer read.
      v.kind = kind;
      return v;
    }
  values_.push_back(Value{std::string(name), kind, Color::White(), 0, nullptr});
  return values_.back();
}

const Material::Value* Material::FindValue(std::string_view name) const {
  for (const Value& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}

void Material::SetColor(std::string_view name, Color c) { Slot(name, ShaderPropertyKind::Color).color = c; }
void Material::SetFloat(std::string_view name, float f) { Slot(name, ShaderPropertyKind::Float).number = f; }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
  Slot(name, ShaderPropertyKind::Texture).texture = std::move(t);
}

Color Material::GetColor(std::string_view name) const {
  if (const Value* v = FindValue(name); v && v->kind == ShaderPropertyKind::Color) return v->color;
  if (const ShaderProperty* p = shader_ ? shader_->FindProperty(name) : nullptr;
      p && p->kind == ShaderPropertyKind::Color)
    return p->color;
  return Color::White();
}

float Material::GetFloat(std::string_view name) const {
  if (const Value* v = FindValue(name); v && v->kind == ShaderPropertyKind::Float) return v->number;
  if (const ShaderProperty* p = shader_ ? shader_->FindProperty(name) : nullptr;
      p && p->kind == ShaderPropertyKind::Float)
    return p->value;
  return 0;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  if (const Value* v = FindValue(name); v && v->kind == ShaderPropertyKind::Texture) return v->texture;
  return nullptr;
}

bool Material::HasProperty(std::string_view name) const {
  return FindValue(name) || (shader_ && shader_->FindProperty(name));
}

std::uint64_t Material::BatchKey() const {
  // version_ starts at 1 and keyVersion_ at 0, so the first call always computes.
  if (keyVersion_ == version_) return key_;
  std::uint64_t h = kFnvOffset;
  const Shader* s = shader_.get();
  Mix(h, s);
  const int queue = RenderQueue();
  Mix(h, queue);
  // Only what the shader reads counts, in the shader's order, so equal-looking materials match
  // whatever order their values were set in.
  if (s) {
    for (const ShaderProperty& p : s->Properties()) {
      // Values that travel with each instance are left out, so materials that differ only in tint
      // get the same key.
      if (p.name == Shader::InstancedColor() || p.perInstance) continue;
      switch (p.kind) {
        case ShaderPropertyKind::Color: {
          const Color c = GetColor(p.name);
          Mix(h, c);
          break;
        }
        case ShaderPropertyKind::Float: {
          const float f = GetFloat(p.name);
          Mix(h, f);
          break;
        }
        case ShaderPropertyKind::Texture: {
          const Texture* t = GetTexture(p.name).get();
          Mix(h, t);
          break;
        }
      }
    }
  }
  key_ = h;
  keyVersion_ = version_;
  return h;
}

// Compares the values themselves, since unequal materials can hash alike. It must skip the same
// properties as BatchKey, or the two would disagree on what may be batched.
bool Material::SameBatchState(const Material& o) const {
  if (this == &o) return true;
  if (shader_ != o.shader_ || RenderQueue() != o.RenderQueue()) return false;
  if (!shader_) return true;
  for (const ShaderProperty& p : shader_->Properties()) {
    if (p.name == Shader::InstancedColor() || p.perInstance) continue;
    switch (p.kind) {
      case ShaderPropertyKind::Color:
        if (!(GetColor(p.name) == o.GetColor(p.name))) return false;
        break;
      case ShaderPropertyKind::Float:
        if (GetFloat(p.name) != o.GetFloat(p.name)) return false;
        break;
      case ShaderPropertyKind::Texture:
        if (GetTexture(p.name) != o.GetTexture(p.name)) return false;
        break;
    }
  }
  return true;
}

}  // namespace engine
