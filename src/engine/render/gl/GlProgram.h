#pragma once
// One linked shader program with its uniforms looked up by name once.

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace ember::gl {

class GlProgram {
  public:
    // std::runtime_error with the driver's log, naming `label`, when a stage does not build.
    GlProgram(std::string_view label, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id_); }
    // -1 when the program has no such uniform (the driver may drop unused ones).
    GLint uniform(const char* name);

  private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace ember::gl
