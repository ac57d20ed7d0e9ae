/*
 * Holds the GLSL text of the built-in shaders and pairs it with blend modes, queues and default
 * properties. MakeBuiltinShaders combines one mesh vertex stage with either the toon or the unlit
 * fragment stage, so its six shaders differ mainly in their settings. The shadow and overlay
 * sources are exported as plain text and are not part of that list.
 */
#include "engine/render/builtin_shaders.h"

namespace engine {

namespace {

const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Color;
layout(location = 9) in vec4 i_Params;
uniform mat4 u_ViewProj;
out vec3 v_Normal;
out vec3 v_World;
out vec2 v_Uv;
out vec4 v_Color;
flat out float v_RampRow;
void main() {
  vec4 world = i_Model * vec4(a_Position, 1.0);
  v_World = world.xyz;
  v_Normal = transpose(inverse(mat3(i_Model))) * a_Normal;
  v_Uv = a_Uv;
  v_Color = a_Color * i_Color;
  v_RampRow = i_Params.x;
  gl_Position = u_ViewProj * world;
}
)";

// Diffuse through the ramp (n.l mapped to 0..1 across it; the ramp is this instance's row of the
// frame's ramp atlas), a hard specular band, a rim light.
const char* const kToonFragment = R"(#version 300 es
precision highp float;
in vec3 v_Normal;
in vec3 v_World;
in vec2 v_Uv;
in vec4 v_Color;
flat in float v_RampRow;
uniform float u_RampRows;
uniform sampler2D _MainTex;
uniform sampler2D _DiffuseRampTex;
uniform vec4 _SpecColor;
uniform float _Glossiness;
uniform float _RimStrength;
uniform vec4 _EmissionColor;
uniform vec3 u_CameraPos;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
out vec4 o_Color;
void main() {
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  vec4 base = texture(_MainTex, v_Uv) * v_Color;
  float ndl = dot(n, u_LightDir);
  vec2 rampAt = vec2(clamp(ndl * 0.5 + 0.5, 0.0, 1.0), (v_RampRow + 0.5) / max(u_RampRows, 1.0));
  vec3 ramp = texture(_DiffuseRampTex, rampAt).rgb;
  vec3 color = base.rgb * (ramp * u_LightColor + u_Ambient);
  vec3 toEye = normalize(u_CameraPos - v_World);
  if (_Glossiness > 0.0) {
    vec3 h = normalize(u_LightDir + toEye);
    float s = pow(max(dot(n, h), 0.0), mix(4.0, 96.0, _Glossiness));
    color += _SpecColor.rgb * u_LightColor * smoothstep(0.45, 0.55, s) * step(0.0, ndl);
  }
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  color += base.rgb * u_LightColor * _RimStrength * smoothstep(0.6, 0.8, rim);
  color += _EmissionColor.rgb;
  o_Color = vec4(color, base.a);
}
)";

// Texture times colour with no lighting. The unused inputs mirror the outputs of kMeshVertex, the
// stage it is paired with.
const char* const kUnlitFragment = R"(#version 300 es
precision highp float;
in vec3 v_Normal;
in vec3 v_World;
in vec2 v_Uv;
in vec4 v_Color;
flat in float v_RampRow;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
  o_Color = texture(_MainTex, v_Uv) * v_Color;
}
)";

// These helpers fill the property by position; the slots that belong to other kinds get neutral
// values.
ShaderProperty ColorProp(const char* name, Color c) {
  return {name, ShaderPropertyKind::Color, c, 0, DefaultTexture::White, false};
}
ShaderProperty FloatProp(const char* name, float v) {
  return {name, ShaderPropertyKind::Float, Color::White(), v, DefaultTexture::White, false};
}
// perInstance is set only for the toon ramp, whose row comes with each instance.
ShaderProperty TextureProp(const char* name, DefaultTexture t, bool perInstance = false) {
  return {name, ShaderPropertyKind::Texture, Color::White(), 0, t, perInstance};
}

// The names must match the uniforms in kToonFragment, except _MainColor, which no source here
// declares. With these defaults the highlight branch is skipped, since _Glossiness is 0, and
// emission adds nothing, while a faint rim light of 0.15 remains.
std::vector<ShaderProperty> ToonProperties() {
  return {ColorProp("_MainColor", Color::White()),
          TextureProp("_MainTex", DefaultTexture::White),
          TextureProp("_DiffuseRampTex", DefaultTexture::Ramp, true),
          ColorProp("_SpecColor", Color(1, 1, 1, 1)),
          FloatProp("_Glossiness", 0),
          FloatProp("_RimStrength", 0.15f),
          ColorProp("_EmissionColor", Color(0, 0, 0, 0))};
}

}  // namespace

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be local to this source file. The vertex goes through model, flattening and
// camera in that order. The full vec4 is passed along, so a projection that changes w still works.
const char* const kShadowVertexSource = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 i_Model;
uniform mat4 u_ViewProj;
uniform mat4 u_ShadowProjection;
void main() {
  gl_Position = u_ViewProj * (u_ShadowProjection * (i_Model * vec4(a_Position, 1.0)));
}
)";

const char* const kShadowFragmentSource = R"(#version 300 es
precision mediump float;
uniform vec4 u_ShadowColor;
out vec4 o_Color;
void main() {
  o_Color = u_ShadowColor;
}
)";

// Returns newly made shaders on each call. The opaque entries go to the geometry queue and the
// blended ones to the transparent queue; keep mode and queue in step when adding one.
std::vector<std::shared_ptr<Shader>> MakeBuiltinShaders() {
  std::vector<std::shared_ptr<Shader>> out;
  auto add = [&](Shader::Desc d) { out.push_back(std::make_shared<Shader>(std::move(d))); };

  add({"Toon", kMeshVertex, kToonFragment, BlendMode::Opaque, true, true, kGeometryQueue, ToonProperties()});
  // Shares its sources and properties with Toon, so an edit to either changes both.
  add({"Transparent", kMeshVertex, kToonFragment, BlendMode::Alpha, false, true, kTransparentQueue, ToonProperties()});
  add({"Unlit",
       kMeshVertex,
       kUnlitFragment,
       BlendMode::Opaque,
       true,
       true,
       kGeometryQueue,
       {ColorProp("_MainColor", Color::White()), TextureProp("_MainTex", DefaultTexture::White)}});
  add({"Sprite",
       kMeshVertex,
       kUnlitFragment,
       BlendMode::Alpha,
       false,
       false,
       kTransparentQueue,
       {ColorProp("_MainColor", Color::White()), TextureProp("_MainTex", DefaultTexture::White)}});
  add({"Particle",
       kMeshVertex,
       kUnlitFragment,
       BlendMode::Alpha,
       false,
       false,
       kTransparentQueue,
       {ColorProp("_MainColor", Color::White()), TextureProp("_MainTex", DefaultTexture::Dot)}});
  // Differs from Particle only in name and blend mode.
  add({"ParticleAdditive",
       kMeshVertex,
       kUnlitFragment,
       BlendMode::Additive,
       false,
       false,
       kTransparentQueue,
       {ColorProp("_MainColor", Color::White()), TextureProp("_MainTex", DefaultTexture::Dot)}});
  return out;
}

// Here location 1 is the uv and location 2 the colour, unlike in kMeshVertex, so mesh vertex
// buffers do not fit this stage.
const char* const kOverlayVertexSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_Projection;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
  v_Uv = a_Uv;
  v_Color = a_Color;
  gl_Position = u_Projection * vec4(a_Position, 0.0, 1.0);
}
)";

// Vertex alpha multiplies texture alpha, so fading a quad needs only its vertex colours.
const char* const kOverlayFragmentSource = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Texture;
out vec4 o_Color;
void main() {
  o_Color = v_Color * texture(u_Texture, v_Uv);
}
)";

}  // namespace engine
