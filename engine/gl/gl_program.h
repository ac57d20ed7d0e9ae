#pragma once

#include <string_view>

namespace engine {

// Compiles and links a GLSL ES program on the current context; 0 (and a logged error naming the
// program) when it does not compile or link.
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view name);

}  // namespace engine
