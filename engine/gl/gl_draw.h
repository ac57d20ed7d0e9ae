#pragma once

#include <GLES3/gl3.h>

#include <cstdint>

namespace engine::gl {

// Every draw call of the engine goes through these two, so that a count of draw calls is what the
// GL was asked to draw: the world, its shadows, the interface and the debug overlay alike. (No
// other source calls glDraw*: tests/structure checks it.)
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances);

// Draw calls made since the process started (GL is used from the main thread only).
std::uint64_t DrawCalls();

}  // namespace engine::gl
