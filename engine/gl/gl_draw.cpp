/*
 * Passes indexed draws on to OpenGL ES and adds one to a process-wide count per call, so an
 * instanced draw counts once whatever its instances.
 */
#include "engine/gl/gl_draw.h"

namespace engine::gl {

namespace {
std::uint64_t drawCalls = 0;
}  // namespace

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  glDrawElements(mode, count, type, indices);
  ++drawCalls;
}

void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
  glDrawElementsInstanced(mode, count, type, indices, instances);
  ++drawCalls;
}

std::uint64_t DrawCalls() { return drawCalls; }

}  // namespace engine::gl
