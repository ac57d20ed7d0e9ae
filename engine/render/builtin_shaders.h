#pragma once

#include <memory>
#include <vector>

#include "engine/render/shader.h"

namespace engine {

// The engine's shaders, in GLSL ES 3.00. Vertex inputs: 0 position, 1 normal, 2 uv, 3 colour,
// 4-7 the instance's model matrix, 8 the instance's colour, 9 its parameters (x: ramp atlas row).
// Frame uniforms: u_ViewProj, u_CameraPos, u_LightDir (toward the light), u_LightColor, u_Ambient,
// u_RampRows (rows in the ramp atlas).
std::vector<std::shared_ptr<Shader>> MakeBuiltinShaders();

// 2-D quads with a texture and a vertex colour (canvases, the debug overlay): inputs 0 position (pixels),
// 1 uv, 2 colour; uniforms u_Projection, u_Texture.
extern const char* const kOverlayVertexSource;
extern const char* const kOverlayFragmentSource;

// The planar shadow pass: u_ViewProj, u_ShadowProjection (flattens onto the ground), u_ShadowColor.
extern const char* const kShadowVertexSource;
extern const char* const kShadowFragmentSource;

}  // namespace engine
