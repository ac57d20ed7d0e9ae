/*
 * Turns a RenderFrame into OpenGL ES calls. Execute uploads the frame's instances and ramp rows
 * first, then takes the camera passes in order: it clears, and for each drawable command fetches
 * mesh, program and textures, sets state and uniforms, and issues one instanced draw. GPU copies
 * sit in slots owned by the meshes, textures and shaders themselves; MeshOf, TextureOf and
 * ProgramOf fill them on first use and stamp them with the generation of the device that made
 * them, which decides whether a copy may still be used or deleted. State caches the last GL
 * settings to skip repeats, so Execute has to forget them at its start.
 */
#include "engine/gl/graphics_device.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/gl/gl_draw.h"
#include "engine/gl/gl_program.h"
#include "engine/render/builtin_resources.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

// [SECTION] GPU copies
// [SECTION] programs
// [SECTION] drawing

// Named, not anonymous: the device state below holds these types.
namespace device_internal {

// Generation of the device whose GL names are valid now, 0 when there is none. Making another
// device replaces it, which turns the copies of the earlier one stale at once.
std::uint64_t liveGeneration = 0;
// Starts at 1 because 0 stands for "no device" in IsCurrentGeneration.
std::uint64_t nextGeneration = 1;

// A matrix attribute takes one location per column, so the model fills 4 to 7, right after the
// mesh's own 0 to 3, and the next free location is 8.
constexpr GLuint kInstanceModel = 4;  // 4..7
constexpr GLuint kInstanceColor = 8;
constexpr GLuint kInstanceParams = 9;
constexpr int kRampAtlasWidth = 256;
constexpr GLsizei kInstanceStride = sizeof(InstanceData);

// [SECTION] GPU copies

struct GpuMesh final : GpuResource {
  std::uint64_t generation = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // Deletes only while the generation is live. After that the same numbers may name other objects
  // in a newer context, and deleting them would destroy those. The other copies below follow the
  // same rule.
  ~GpuMesh() override {
    if (!GraphicsDevice::IsCurrentGeneration(generation)) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

struct GpuTexture final : GpuResource {
  std::uint64_t generation = 0;
  GLuint id = 0;
  ~GpuTexture() override {
    if (GraphicsDevice::IsCurrentGeneration(generation)) glDeleteTextures(1, &id);
  }
};

struct GpuProgram final : GpuResource {
  std::uint64_t generation = 0;
  GLuint id = 0;
  // Set when linking gave no program. The failed copy stays in its slot, so the draws that need it
  // are skipped without linking again each time.
  bool failed = false;
  GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1;
  GLint shadowProjection = -1, shadowColor = -1, rampRows = -1;
  struct Property {
    std::size_t index;  // into the shader's properties
    GLint location;
    GLint unit;  // texture unit, -1 for values
  };
  std::vector<Property> properties;
  std::uint64_t passStamp = 0;  // pass whose frame uniforms are set
  ~GpuProgram() override {
    if (GraphicsDevice::IsCurrentGeneration(generation) && id) glDeleteProgram(id);
  }
};

// A uniform the program does not use gets location -1, which SetFrameUniforms tests before setting
// it.
void FindFrameUniforms(GpuProgram& g) {
  g.viewProj = glGetUniformLocation(g.id, "u_ViewProj");
  g.cameraPos = glGetUniformLocation(g.id, "u_CameraPos");
  g.lightDir = glGetUniformLocation(g.id, "u_LightDir");
  g.lightColor = glGetUniformLocation(g.id, "u_LightColor");
  g.ambient = glGetUniformLocation(g.id, "u_Ambient");
  g.shadowProjection = glGetUniformLocation(g.id, "u_ShadowProjection");
  g.shadowColor = glGetUniformLocation(g.id, "u_ShadowColor");
  g.rampRows = glGetUniformLocation(g.id, "u_RampRows");
}

// One row of a ramp, resampled to the atlas width with the ramp's own filtering.
void ResampleRamp(const Texture& t, std::uint8_t* out) {
  // Reads the middle row of the ramp image; `out` must have room for kRampAtlasWidth * 4 bytes.
  const Image& img = t.GetImage();
  const int w = img.width, y = img.height / 2;
  for (int x = 0; x < kRampAtlasWidth; ++x) {
    // Samples at the centre of each output texel, in source texels. With a source 4 wide, x = 64
    // gives 64.5 / 256 * 4 = 1.008, which point filtering reads as texel 1.
    const float u = (static_cast<float>(x) + 0.5f) / kRampAtlasWidth * static_cast<float>(w);
    Color c;
    if (t.Filter() == FilterMode::Point) {
      c = img.At(std::min(static_cast<int>(u), w - 1), y);
    } else {
      // Texel centres lie at half units, hence the shift by 0.5. With a source 256 wide, f equals
      // x exactly, the blend weight is 0 and the row is copied unchanged.
      const float f = u - 0.5f;
      const int i0 = std::clamp(static_cast<int>(std::floor(f)), 0, w - 1);
      const int i1 = std::min(i0 + 1, w - 1);
      c = Color::Lerp(img.At(i0, y), img.At(i1, y), std::clamp(f - std::floor(f), 0.0f, 1.0f));
    }
    // Rounds instead of truncating: 0.5 * 255 = 127.5 is stored as 128.
    out[x * 4 + 0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
    out[x * 4 + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
    out[x * 4 + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
    out[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
  }
}

}  // namespace device_internal

using namespace device_internal;

// What the device keeps between frames: its own GL objects, the cached render state and the key of
// the ramp atlas. The setters below go through the cache, so a direct GL call that changes the
// same state must be matched by an update here.
struct GraphicsDevice::State {
  GLuint instanceBuffer = 0;
  // Size in bytes of the instance buffer's storage, which is usually more than a frame fills.
  GLsizeiptr instanceCapacity = 0;
  GpuProgram shadow;
  // Number of the current pass, counted on across frames. It is raised before each pass, so a new
  // program, whose stamp is 0, always gets its frame uniforms.
  std::uint64_t passStamp = 0;
  // Render state last set, to skip redundant GL calls.
  int blend = -1, depthWrite = -1, cull = -1;
  GLuint program = 0;
  // The frame's ramps, one row each; rebuilt when the set or a ramp changes.
  GLuint rampAtlas = 0;
  // Instance id and version of the ramp in each atlas row, in row order; comparing it with the new
  // frame's list tells whether the atlas still fits.
  std::vector<std::pair<std::int64_t, std::uint64_t>> atlasRows;

  std::uint64_t generation = 0;
  void* frameFence = nullptr;  // GLsync of the last frame handed over

  void UpdateRampAtlas(const RenderFrame& frame);
  std::vector<std::pair<std::int64_t, std::uint64_t>> rowScratch;  // this frame's ramp rows

  GpuMesh& MeshOf(const Mesh& m);
  GpuTexture& TextureOf(const Texture& t);
  GpuProgram& ProgramOf(const Shader& s);
  void SetBlend(BlendMode b);
  void SetDepthWrite(bool on);
  void SetCull(bool on);
  void UseProgram(GLuint id);
  void SetFrameUniforms(GpuProgram& p, const CameraPass& pass);
};

// Returns the mesh's GPU copy, owned by the mesh's slot, making it when missing and refilling it
// when the version moved on. It leaves no vertex array bound, so the caller binds the one it draws
// with.
GpuMesh& GraphicsDevice::State::MeshOf(const Mesh& m) {
  GpuSlot& slot = m.Gpu();
  auto* g = dynamic_cast<GpuMesh*>(slot.resource.get());
  // The cast gives null for an empty slot; the second test catches a copy made by an earlier
  // device, whose destructor then leaves its GL names alone.
  if (!g || g->generation != generation) {
    auto made = std::make_unique<GpuMesh>();
    made->generation = generation;
    glGenVertexArrays(1, &made->vao);
    glGenBuffers(1, &made->vbo);
    glGenBuffers(1, &made->ibo);
    glBindVertexArray(made->vao);
    glBindBuffer(GL_ARRAY_BUFFER, made->vbo);
    // One vertex is 12 floats, 48 bytes: position at 0, normal at 12, uv at 24 and colour at 32.
    // The packing loop below must write them in this order.
    constexpr GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // Enables locations 4 to 9 and advances them once per instance instead of once per vertex.
    // Their pointers are left for Execute, because they depend on the command's first instance.
    for (GLuint i = 0; i < 6; ++i) {
      glEnableVertexAttribArray(kInstanceModel + i);
      glVertexAttribDivisor(kInstanceModel + i, 1);
    }
    // The index buffer binding is part of the vertex array, so it has to be made while that array
    // is bound, and the array is unbound before anything else can change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made->ibo);
    glBindVertexArray(0);
    g = made.get();
    slot.resource = std::move(made);
    slot.uploadedVersion = 0;
  }
  if (slot.uploadedVersion != m.Version()) {
    std::vector<float> v;
    v.reserve(m.VertexCount() * 12);
    for (std::size_t i = 0; i < m.VertexCount(); ++i) {
      const glm::vec3& p = m.Positions()[i];
      const glm::vec3& n = m.Normals()[i];
      const glm::vec2& uv = m.Uvs()[i];
      const glm::vec4& c = m.Colors()[i];
      v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Binding the vertex array also brings back this mesh's index buffer, which the
    // GL_ELEMENT_ARRAY_BUFFER upload below writes to. Without it the indices would go elsewhere.
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.Indices().size() * sizeof(std::uint32_t)),
                 m.Indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g->indexCount = static_cast<GLsizei>(m.Indices().size());
    slot.uploadedVersion = m.Version();
  }
  return *g;
}

// Works like MeshOf, but binds the texture to whichever unit is active while uploading. Execute
// therefore selects the property's unit before calling it.
GpuTexture& GraphicsDevice::State::TextureOf(const Texture& t) {
  GpuSlot& slot = t.Gpu();
  auto* g = dynamic_cast<GpuTexture*>(slot.resource.get());
  if (!g || g->generation != generation) {
    auto made = std::make_unique<GpuTexture>();
    made->generation = generation;
    glGenTextures(1, &made->id);
    g = made.get();
    slot.resource = std::move(made);
    slot.uploadedVersion = 0;
  }
  if (slot.uploadedVersion != t.Version()) {
    const Image& img = t.GetImage();
    glBindTexture(GL_TEXTURE_2D, g->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Our rows run from the top; GL's first row is v = 0, the bottom.
    Image flipped = img;
    flipped.FlipRows();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.pixels.data());
    const bool point = t.Filter() == FilterMode::Point;
    // Point-sampled textures and 1x1 images get no mip chain, and the minifying filter below has
    // to agree: a mipmap filter on a texture without its mip levels makes it incomplete.
    const bool mips = !point && (img.width > 1 || img.height > 1);
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    slot.uploadedVersion = t.Version();
  }
  return *g;
}

// [SECTION] programs

GpuProgram& GraphicsDevice::State::ProgramOf(const Shader& s) {
  // Links once per shader and device. Unlike meshes and textures, an existing copy is returned
  // without comparing versions.
  GpuSlot& slot = s.Gpu();
  auto* g = dynamic_cast<GpuProgram*>(slot.resource.get());
  if (g && g->generation == generation) return *g;
  auto made = std::make_unique<GpuProgram>();
  made->generation = generation;
  made->id = LinkProgram(s.VertexSource().c_str(), s.FragmentSource().c_str(), s.Name());
  made->failed = made->id == 0;
  if (!made->failed) {
    FindFrameUniforms(*made);
    GLint unit = 0;
    // glUniform1i acts on the program in use, so the new one is made current first, and the cache
    // is told so that UseProgram does not skip a later change.
    glUseProgram(made->id);
    program = made->id;
    for (std::size_t i = 0; i < s.Properties().size(); ++i) {
      const ShaderProperty& p = s.Properties()[i];
      // This property gets no entry in the list, so Execute never sets it as a uniform.
      if (p.name == Shader::InstancedColor()) continue;
      const GLint loc = glGetUniformLocation(made->id, p.name.c_str());
      if (loc < 0) continue;
      GLint u = -1;
      if (p.kind == ShaderPropertyKind::Texture) {
        // Units are handed out only to textures the linked program uses. If the second of three is
        // missing, the first gets unit 0 and the third unit 1. The sampler keeps its unit for the
        // program's life; only the bound texture changes per draw.
        u = unit++;
        glUniform1i(loc, u);
      }
      made->properties.push_back({i, loc, u});
    }
  }
  g = made.get();
  slot.resource = std::move(made);
  return *g;
}

void GraphicsDevice::State::UseProgram(GLuint id) {
  if (program == id) return;
  glUseProgram(id);
  program = id;
}

void GraphicsDevice::State::SetBlend(BlendMode b) {
  if (blend == static_cast<int>(b)) return;
  blend = static_cast<int>(b);
  switch (b) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that the target's alpha builds up as coverage: 0.5 drawn over
      // 1 gives 0.5 + 0.5 * 1 = 1, where the colour factors would leave 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light to the colour and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

void GraphicsDevice::State::SetDepthWrite(bool on) {
  if (depthWrite == static_cast<int>(on)) return;
  depthWrite = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GraphicsDevice::State::SetCull(bool on) {
  if (cull == static_cast<int>(on)) return;
  cull = on;
  if (on) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

// Sets the camera and light uniforms once per program and pass; GL keeps them in the program, so
// later draws of the pass need nothing more. The program must already be in use.
void GraphicsDevice::State::SetFrameUniforms(GpuProgram& p, const CameraPass& pass) {
  if (p.passStamp == passStamp) return;
  p.passStamp = passStamp;
  const LightSetup& l = pass.light;
  if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &pass.viewProjection[0][0]);
  if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, &pass.position[0]);
  if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, &l.toLight[0]);
  if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, &l.color[0]);
  if (p.ambient >= 0) glUniform3fv(p.ambient, 1, &l.ambient[0]);
  if (p.shadowProjection >= 0) glUniformMatrix4fv(p.shadowProjection, 1, GL_FALSE, &l.shadowProjection[0][0]);
  if (p.shadowColor >= 0) glUniform4fv(p.shadowColor, 1, &l.shadowColor[0]);
  if (p.rampRows >= 0) glUniform1f(p.rampRows, static_cast<float>(std::max<std::size_t>(atlasRows.size(), 1)));
}

// Row i of the atlas is frame.ramps[i], with the built-in ramp in place of a null one. Runs before
// the passes, since SetFrameUniforms reads the row count from atlasRows.
void GraphicsDevice::State::UpdateRampAtlas(const RenderFrame& frame) {
  const BuiltinResources& builtin = BuiltinResources::Get();
  std::vector<std::pair<std::int64_t, std::uint64_t>>& rows = rowScratch;
  rows.clear();
  for (const Texture* t : frame.ramps) {
    const Texture& r = t ? *t : *builtin.ramp;
    rows.emplace_back(r.GetInstanceID(), r.Version());
  }
  // An empty list still makes one row, so the texture never has height 0 and the row count matches
  // it.
  if (rows.empty()) rows.emplace_back(builtin.ramp->GetInstanceID(), builtin.ramp->Version());
  // Order counts in this comparison: the same ramps in another order need other rows, so the atlas
  // is made again.
  if (rows == atlasRows && rampAtlas) return;
  atlasRows = rows;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kRampAtlasWidth) * 4 * rows.size());
  if (frame.ramps.empty()) {
    ResampleRamp(*builtin.ramp, pixels.data());
  } else {
    for (std::size_t i = 0; i < frame.ramps.size(); ++i)
      ResampleRamp(frame.ramps[i] ? *frame.ramps[i] : *builtin.ramp, &pixels[i * kRampAtlasWidth * 4]);
  }
  if (!rampAtlas) glGenTextures(1, &rampAtlas);
  glBindTexture(GL_TEXTURE_2D, rampAtlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kRampAtlasWidth, static_cast<GLsizei>(rows.size()), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels.data());
  // Nearest filtering keeps neighbouring rows, which belong to different ramps, from blending; the
  // smoothing along a ramp was already done by ResampleRamp.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// [SECTION] drawing

GraphicsDevice::GraphicsDevice() : state_(std::make_unique<State>()), generation_(nextGeneration++) {
  liveGeneration = generation_;
  state_->generation = generation_;
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  description_ = std::string(version ? version : "unknown GL") + " (" + (renderer ? renderer : "unknown") + ")";
  glGenBuffers(1, &state_->instanceBuffer);
  state_->shadow.generation = generation_;
  state_->shadow.id = LinkProgram(kShadowVertexSource, kShadowFragmentSource, "shadow");
  state_->shadow.failed = state_->shadow.id == 0;
  if (!state_->shadow.failed) FindFrameUniforms(state_->shadow);
  // Our world is left-handed (+z forward) and the view flips z, so front faces wind clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

// Needs its context current, since it deletes GL objects directly.
GraphicsDevice::~GraphicsDevice() {
  if (state_->frameFence) glDeleteSync(static_cast<GLsync>(state_->frameFence));
  glDeleteBuffers(1, &state_->instanceBuffer);
  if (state_->rampAtlas) glDeleteTextures(1, &state_->rampAtlas);
  if (state_->shadow.id) glDeleteProgram(state_->shadow.id);
  // Cleared so that the destructor of the shadow member finds nothing left to delete.
  state_->shadow.id = 0;
  // Copies still held by meshes and textures are the context's to free from now on.
  if (liveGeneration == generation_) liveGeneration = 0;
}

bool GraphicsDevice::IsCurrentGeneration(std::uint64_t generation) {
  return generation != 0 && generation == liveGeneration;
}

void GraphicsDevice::Execute(const RenderFrame& frame) {
  State& s = *state_;
  lastDrawCalls_ = 0;
  // Render state may have been changed by others (the debug overlay): start from known state.
  s.blend = s.depthWrite = s.cull = -1;
  s.program = 0;
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The scissor test limits glClear as well as drawing, so one left on would leave parts of the
  // target uncleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, frame.target.x, frame.target.y);

  glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
  const auto bytes = static_cast<GLsizeiptr>(frame.instances.size() * sizeof(InstanceData));
  if (bytes > s.instanceCapacity) {
    // Grows with half as much again and 4096 bytes to spare, so that a slowly growing scene does
    // not enlarge the buffer every frame: 10000 bytes reserve 19096.
    s.instanceCapacity = bytes * 3 / 2 + 4096;
    glBufferData(GL_ARRAY_BUFFER, s.instanceCapacity, nullptr, GL_DYNAMIC_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, s.instanceCapacity, nullptr, GL_DYNAMIC_DRAW);  // orphan last frame's
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, frame.instances.data());
  s.UpdateRampAtlas(frame);

  const BuiltinResources& builtin = BuiltinResources::Get();
  for (const CameraPass& pass : frame.passes) {
    ++s.passStamp;
    GLbitfield clear = GL_STENCIL_BUFFER_BIT;
    if (pass.clearColorBuffer) {
      glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
      clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    // glClear obeys the depth and stencil masks. A previous pass may have ended on a shader that
    // does not write depth, and the depth clear would then do nothing.
    s.SetDepthWrite(true);
    glStencilMask(0xFF);
    glClear(clear);

    for (std::uint32_t ci = pass.firstCommand; ci < pass.firstCommand + pass.commandCount; ++ci) {
      const DrawCommand& cmd = frame.commands[ci];
      // Commands with nothing to draw are passed over before any GPU copy is made for them.
      if (!cmd.mesh || !cmd.material || cmd.instanceCount == 0 || cmd.mesh->Indices().empty()) continue;
      GpuMesh& mesh = s.MeshOf(*cmd.mesh);
      const bool shadow = cmd.pass == DrawPass::Shadow;
      const Shader* shader = cmd.material->GetShader().get();
      if (!shader) continue;
      GpuProgram& program = shadow ? s.shadow : s.ProgramOf(*shader);
      if (program.failed) continue;
      s.UseProgram(program.id);
      s.SetFrameUniforms(program, pass);

      if (shadow) {
        // Each pixel is darkened once however many casters overlap there.
        s.SetBlend(BlendMode::Alpha);
        s.SetDepthWrite(false);
        s.SetCull(false);
        glEnable(GL_STENCIL_TEST);
        // Only pixels whose stencil is still 0 pass, and drawing raises them to 1, so a second
        // caster fails there. Fragments that fail the depth test leave the stencil alone. The
        // count starts afresh because every pass clears the stencil.
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the shadow slightly towards the viewer, so that it wins the depth test against the
        // surface it lies on.
        glPolygonOffset(-1.0f, -1.0f);
      } else {
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
        s.SetBlend(shader->Blend());
        s.SetDepthWrite(shader->DepthWrite());
        s.SetCull(shader->CullBack());
        for (const GpuProgram::Property& p : program.properties) {
          const ShaderProperty& prop = shader->Properties()[p.index];
          switch (prop.kind) {
            case ShaderPropertyKind::Color: {
              const Color c = cmd.material->GetColor(prop.name);
              glUniform4f(p.location, c.r, c.g, c.b, c.a);
              break;
            }
            case ShaderPropertyKind::Float:
              glUniform1f(p.location, cmd.material->GetFloat(prop.name));
              break;
            case ShaderPropertyKind::Texture: {
              glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.unit));
              // A per-instance texture is not taken from the material: the frame's atlas is bound,
              // so instances with different ramps can share one draw.
              if (prop.perInstance) {
                glBindTexture(GL_TEXTURE_2D, s.rampAtlas);
                break;
              }
              std::shared_ptr<Texture> t = cmd.material->GetTexture(prop.name);
              const Texture& tex = t ? *t : builtin.Fallback(prop.texture);
              glBindTexture(GL_TEXTURE_2D, s.TextureOf(tex).id);
              break;
            }
          }
        }
      }

      glBindVertexArray(mesh.vao);
      glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
      // There is no base instance in OpenGL ES 3.0, so the attribute pointers start at the
      // command's first instance instead: firstInstance 10 skips ten strides. They are set for
      // every command because commands drawing the same mesh share its vertex array.
      const std::size_t base = static_cast<std::size_t>(cmd.firstInstance) * sizeof(InstanceData);
      for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceModel + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * sizeof(glm::vec4)));
      glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
      glVertexAttribPointer(kInstanceParams, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
      gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(cmd.instanceCount));
      ++lastDrawCalls_;
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  // Unbound so that later index buffer bindings elsewhere cannot alter the last mesh's vertex
  // array.
  glBindVertexArray(0);
  // Left on, because a depth clear by code that runs later would otherwise have no effect.
  s.SetDepthWrite(true);
}

Image GraphicsDevice::ReadPixels(glm::ivec2 size) const {
  Image img;
  ReadPixels(size, img);
  return img;
}

// GL returns the bottom row first, so the rows are flipped afterwards. The pixels come from
// whichever framebuffer is bound for reading.
void GraphicsDevice::ReadPixels(glm::ivec2 size, Image& into) const {
  into.width = size.x;
  into.height = size.y;
  into.pixels.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, into.pixels.data());
  into.FlipRows();
}

void GraphicsDevice::Finish() const { glFinish(); }

// Puts a fence after this frame's commands, then waits on the fence of the call before. The first
// call has none to wait for and returns at once.
void GraphicsDevice::EndFrame() {
  GLsync before = static_cast<GLsync>(state_->frameFence);
  state_->frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Submits the new fence along with the commands. The wait in the next call passes no flush flag,
  // so it relies on this.
  glFlush();
  if (!before) return;
  glClientWaitSync(before, 0, GL_TIMEOUT_IGNORED);
  glDeleteSync(before);
}

}  // namespace engine
