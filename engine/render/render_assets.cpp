/*
 * Turns texture, ramp, material and mesh files into engine objects and hooks them into the asset
 * database by extension. The JSON loaders share one path: parse, insist on an object, reject
 * unknown keys, then read each field with a fallback and build the result. A ReadContext travels
 * along, and nested Scopes record the key or index being read, so a failure names its place in the
 * file. Each loader is paired with a replacer that copies a freshly loaded object's contents into
 * the live one.
 */
#include "engine/render/render_assets.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/render/gradient.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/texture.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/field_traits.h"
#include "engine/serialize/type_builder.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Comes before the key lookups: contains() is false for every key of a non-object, so Get would
// quietly hand back fallbacks for a list or a number.
void ExpectObject(const json& j, ReadContext& c) {
  if (!j.is_object()) detail::WrongKind(j, "an object", c);
}

// Needs an object, since key() throws on iterators of other JSON kinds. The scope is opened on the
// offending key so that the error points at it.
void OnlyKeys(const json& j, std::initializer_list<std::string_view> allowed, ReadContext& c) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (std::string_view a : allowed) ok = ok || it.key() == a;
    if (!ok) {
      ReadContext::Scope s(c, it.key());
      c.Fail("unknown field \"" + it.key() + "\"");
    }
  }
}

// A missing key gives the fallback, but a key that is present, even with null, goes to the type's
// reader. The contains() test has to come first, because operator[] on a const json is undefined
// for a missing key.
template <class T>
T Get(const json& j, const char* key, T fallback, ReadContext& c) {
  if (!j.contains(key)) return fallback;
  ReadContext::Scope s(c, key);
  T out = fallback;
  FieldTraits<T>::Read(j[key], out, c);
  return out;
}

// `why` serves both steps: first the reason the file could not be read, then the reason its bytes
// could not be decoded. The place is left empty, as a PNG has no fields to name.
std::shared_ptr<Object> LoadPng(const fs::path& file, const std::string& name, AssetDatabase&) {
  std::string why;
  auto bytes = ReadFileText(file, &why);
  if (!bytes) throw ContentError(file.string(), "", why);
  auto tex = Texture::FromPng(name, *bytes, &why);
  if (!tex) throw ContentError(file.string(), "", "not a readable PNG: " + why);
  return tex;
}

std::shared_ptr<Object> LoadRamp(const fs::path& file, const std::string& name, AssetDatabase&) {
  const json j = ParseJsonFile(file);
  ReadContext c(file.string());
  ExpectObject(j, c);
  OnlyKeys(j, {"colors", "hard", "width", "gradient"}, c);
  // Checked before the two forms part, so the limit holds for gradients and colour lists alike.
  const int width = Get<int>(j, "width", 64, c);
  if (width < 1 || width > 4096) {
    ReadContext::Scope s(c, "width");
    c.Fail("a ramp is 1 to 4096 pixels wide");
  }
  if (j.contains("gradient")) {
    if (j.contains("colors")) c.Fail("give \"colors\" or \"gradient\", not both");
    return Texture::FromGradient(name, Get<Gradient>(j, "gradient", Gradient(), c), width);
  }
  const auto colors = Get<std::vector<Color>>(j, "colors", {}, c);
  // A missing list falls back to an empty one, so both cases end in this message.
  if (colors.empty()) c.Fail("a ramp needs \"colors\" (at least one) or a \"gradient\"");
  return Texture::Ramp(name, colors, Get<bool>(j, "hard", true, c), width);
}

std::shared_ptr<Texture> ReadTexture(const json& v, ReadContext& c) {
  std::shared_ptr<Texture> t;
  FieldTraits<std::shared_ptr<Texture>>::Read(v, t, c);
  return t;
}

std::shared_ptr<Object> LoadMaterial(const fs::path& file, const std::string& name, AssetDatabase& db) {
  const json j = ParseJsonFile(file);
  // The context also carries the database here, which the texture reader can reach only through
  // `c`.
  ReadContext c(file.string(), &db);
  ExpectObject(j, c);
  OnlyKeys(j, {"shader", "renderQueue", "properties"}, c);
  const std::string shaderName = Get<std::string>(j, "shader", "Toon", c);
  std::shared_ptr<Shader> shader = Shader::Find(shaderName);
  // The code below uses `shader` without another test, so it relies on Fail not returning.
  if (!shader) {
    ReadContext::Scope s(c, "shader");
    std::string known;
    for (const std::string& n : Shader::Names()) known += (known.empty() ? "" : ", ") + n;
    c.Fail("unknown shader \"" + shaderName + "\" (one of " + known + ")");
  }
  auto m = std::make_shared<Material>(shader, name);
  // Set only when the key is there; otherwise the material keeps the queue it was constructed
  // with.
  if (j.contains("renderQueue")) m->SetRenderQueue(Get<int>(j, "renderQueue", -1, c));
  if (!j.contains("properties")) return m;
  // Stays open until the function returns, so each property is reported beneath "properties".
  ReadContext::Scope ps(c, "properties");
  const json& props = j["properties"];
  ExpectObject(props, c);
  for (auto it = props.begin(); it != props.end(); ++it) {
    ReadContext::Scope s(c, it.key());
    const json& v = it.value();
    const ShaderProperty* declared = shader->FindProperty(it.key());
    ShaderPropertyKind kind;
    // The shader's declaration decides the kind. For an undeclared name the JSON value does: 0.5
    // is a float, [1, 0, 0] or "#ff8800" a colour, and anything else, such as a plain string, goes
    // to the texture reader.
    if (declared) {
      kind = declared->kind;
    } else if (v.is_number()) {
      kind = ShaderPropertyKind::Float;
    } else if (v.is_array() || (v.is_string() && v.get<std::string>().starts_with('#'))) {
      kind = ShaderPropertyKind::Color;
    } else {
      kind = ShaderPropertyKind::Texture;
    }
    switch (kind) {
      case ShaderPropertyKind::Color: {
        Color col;
        FieldTraits<Color>::Read(v, col, c);
        m->SetColor(it.key(), col);
        break;
      }
      case ShaderPropertyKind::Float: {
        float f = 0;
        FieldTraits<float>::Read(v, f, c);
        m->SetFloat(it.key(), f);
        break;
      }
      case ShaderPropertyKind::Texture:
        m->SetTexture(it.key(), ReadTexture(v, c));
        break;
    }
  }
  return m;
}

// Segments, rings, sides and plane subdivisions.
constexpr int kMaxPrimitiveSteps = 512;
// A total over the parts, tested after each one is added, so the builder can pass it by up to one
// part before loading fails. Exactly 1,000,000 is accepted.
constexpr std::size_t kMaxMeshVertices = 1'000'000;

// Colour and transform are set for every part, with defaults when absent, so nothing carries over
// from the part before. They go into the builder ahead of the shape.
void AddPart(MeshBuilder& b, const json& part, ReadContext& c) {
  ExpectObject(part, c);
  if (!part.contains("primitive")) c.Fail("a mesh part needs a \"primitive\"");
  const std::string kind = Get<std::string>(part, "primitive", "", c);
  b.SetColor(Get<Color>(part, "color", Color::White(), c));
  b.SetTransform(Get<glm::vec3>(part, "position", glm::vec3(0), c), Get<glm::vec3>(part, "rotation", glm::vec3(0), c),
                 Get<glm::vec3>(part, "scale", glm::vec3(1), c));
  const auto common = {"primitive", "color", "position", "rotation", "scale"};
  // Allowed keys depend on the primitive: "rings" passes for a Sphere but fails for a Cone. Each
  // branch calls this before it adds its shape.
  auto only = [&](std::initializer_list<std::string_view> own) {
    std::vector<std::string_view> all(common.begin(), common.end());
    all.insert(all.end(), own.begin(), own.end());
    for (auto it = part.begin(); it != part.end(); ++it) {
      if (std::find(all.begin(), all.end(), it.key()) != all.end()) continue;
      ReadContext::Scope s(c, it.key());
      c.Fail("unknown field \"" + it.key() + "\" for a " + kind);
    }
  };
  // Returns `n` so that it can wrap an argument. It opens no scope, so the caller must have opened
  // one for the field.
  auto inRange = [&](int n) {
    if (n < 1 || n > kMaxPrimitiveSteps) c.Fail("expected 1 to " + std::to_string(kMaxPrimitiveSteps));
    return n;
  };
  // Get closes its own scope on returning, so the key is opened again for the range check:
  // "segments": 600 is then reported at "segments".
  auto count = [&](const char* key, int fallback) {
    const int n = Get<int>(part, key, fallback, c);
    ReadContext::Scope s(c, key);
    return inRange(n);
  };
  if (kind == "Box") {
    only({"size"});
    b.AddBox(Get<glm::vec3>(part, "size", glm::vec3(1), c));
  } else if (kind == "TaperedBox") {
    only({"bottom", "top", "height"});
    b.AddTaperedBox(Get<glm::vec2>(part, "bottom", glm::vec2(1), c), Get<glm::vec2>(part, "top", glm::vec2(0.8f), c),
                    Get<float>(part, "height", 0.5f, c));
  } else if (kind == "Sphere" || kind == "Hemisphere") {
    only({"radius", "segments", "rings"});
    const float r = Get<float>(part, "radius", 0.5f, c);
    if (kind == "Sphere") {
      b.AddSphere(r, count("segments", 24), count("rings", 16));
    } else {
      b.AddHemisphere(r, count("segments", 24), count("rings", 8));
    }
  } else if (kind == "Capsule") {
    only({"radius", "height", "segments", "rings"});
    b.AddCapsule(Get<float>(part, "radius", 0.5f, c), Get<float>(part, "height", 2.0f, c), count("segments", 24),
                 count("rings", 8));
  } else if (kind == "Cylinder" || kind == "Cone") {
    only({"radius", "height", "segments"});
    const float r = Get<float>(part, "radius", 0.5f, c),
                h = Get<float>(part, "height", kind == "Cone" ? 1.0f : 2.0f, c);
    if (kind == "Cylinder") {
      b.AddCylinder(r, h, count("segments", 24));
    } else {
      b.AddCone(r, h, count("segments", 24));
    }
  } else if (kind == "Plane") {
    only({"size", "subdivisions"});
    const glm::ivec2 subdivisions = Get<glm::ivec2>(part, "subdivisions", {1, 1}, c);
    {
      // The block closes this scope before "size" is read, or an error there would be reported
      // under "subdivisions". The inner scope adds the index: [4, 0] fails at element 1.
      ReadContext::Scope s(c, "subdivisions");
      for (int i = 0; i < 2; ++i) {
        ReadContext::Scope si(c, static_cast<std::size_t>(i));
        inRange(subdivisions[i]);
      }
    }
    b.AddPlane(Get<glm::vec2>(part, "size", glm::vec2(10), c), subdivisions);
  } else if (kind == "Quad") {
    only({"size"});
    b.AddQuad(Get<glm::vec2>(part, "size", glm::vec2(1), c));
  } else if (kind == "Ring") {
    only({"innerRadius", "outerRadius", "segments"});
    b.AddRing(Get<float>(part, "innerRadius", 0.4f, c), Get<float>(part, "outerRadius", 0.5f, c),
              count("segments", 48));
  } else if (kind == "Torus") {
    only({"radius", "tubeRadius", "segments", "sides"});
    b.AddTorus(Get<float>(part, "radius", 0.5f, c), Get<float>(part, "tubeRadius", 0.1f, c), count("segments", 32),
               count("sides", 12));
  } else {
    // The list in the message is written by hand, so a new branch above needs its name added here.
    ReadContext::Scope s(c, "primitive");
    c.Fail("unknown primitive \"" + kind +
           "\" (one of Box, TaperedBox, Sphere, Hemisphere, Capsule, Cylinder, Cone, Plane, Quad, Ring, Torus)");
  }
}

std::shared_ptr<Object> LoadMesh(const fs::path& file, const std::string& name, AssetDatabase&) {
  const json j = ParseJsonFile(file);
  ReadContext c(file.string());
  ExpectObject(j, c);
  MeshBuilder b;
  // Two forms: a "parts" list, which then must be the only key, or a root object that is itself a
  // single part.
  if (j.contains("parts")) {
    OnlyKeys(j, {"parts"}, c);
    ReadContext::Scope s(c, "parts");
    const json& parts = j["parts"];
    if (!parts.is_array() || parts.empty()) c.Fail("expected a list of mesh parts");
    for (std::size_t i = 0; i < parts.size(); ++i) {
      ReadContext::Scope si(c, i);
      AddPart(b, parts[i], c);
      // One part stays within its counts; many parts are bounded together.
      if (b.VertexCount() > kMaxMeshVertices)
        c.Fail("the mesh has more than " + std::to_string(kMaxMeshVertices) + " vertices");
    }
  } else {
    AddPart(b, j, c);
  }
  return b.Build(name);
}

// A live reload gives the loaded asset the new contents, so every renderer drawing with it (and
// the GPU's copy, by its version) follows.
std::string ReplaceTexture(Object& live, Object& fresh) {
  // The cast is unchecked, so both objects must be Textures. Image, filter and wrap are copied;
  // the live texture's name is not.
  auto& to = static_cast<Texture&>(live);
  const auto& from = static_cast<const Texture&>(fresh);
  to.SetImage(from.GetImage());
  to.SetFilter(from.Filter());
  to.SetWrap(from.Wrap());
  return {};
}

std::string ReplaceMaterial(Object& live, Object& fresh) {
  static_cast<Material&>(live).TakeContents(static_cast<const Material&>(fresh));
  return {};
}

// All five arrays go over in one call, so the new indices are never paired with the old vertices.
std::string ReplaceMesh(Object& live, Object& fresh) {
  const auto& from = static_cast<const Mesh&>(fresh);
  static_cast<Mesh&>(live).Set(from.Positions(), from.Normals(), from.Uvs(), from.Colors(), from.Indices());
  return {};
}

}  // namespace

// The type given must match what the loader returns and what the replacer casts to. Both ".png"
// and ".ramp" yield a Texture, so they share a replacer.
void RegisterRenderAssetLoaders(AssetDatabase& database) {
  database.RegisterLoader(".png", typeid(Texture), LoadPng, ReplaceTexture);
  database.RegisterLoader(".ramp", typeid(Texture), LoadRamp, ReplaceTexture);
  database.RegisterLoader(".mat", typeid(Material), LoadMaterial, ReplaceMaterial);
  database.RegisterLoader(".mesh", typeid(Mesh), LoadMesh, ReplaceMesh);
}

}  // namespace engine
