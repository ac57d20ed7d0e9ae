/*
 * Compiles the vertex and then the fragment source, links them and returns the program's name. The
 * first step that fails logs the driver's message, deletes what was made so far and returns 0, so
 * callers have only one value to test.
 */
#include "engine/gl/gl_program.h"

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

GLuint Compile(GLenum type, const char* source, std::string_view what, std::string& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof(buf), &n, buf);
    // n excludes the terminating null; messages beyond 2047 characters are cut.
    log = std::string(what) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
          " shader: " + std::string(buf, static_cast<std::size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned LinkProgram(const char* vs, const char* fs, std::string_view name) {
  std::string log;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name, log);
  // Skipped after a vertex failure, so log holds that first error.
  GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, name, log) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    Log::Error("shader \"" + std::string(name) + "\" does not compile: " + log);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof(buf), &n, buf);
    Log::Error("shader \"" + std::string(name) + "\" does not link: " + std::string(buf, static_cast<std::size_t>(n)));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine
