/*
 * Builds a GL program from two shader sources, throwing with the driver's log on failure, and
 * remembers uniform locations by name. The GL context must be current whenever an object is made,
 * queried or destroyed.
 */
#include "engine/render/gl/GlProgram.h"

#include <stdexcept>

namespace ember::gl {
namespace {

GLuint compile(std::string_view label, GLenum stage, const char* source) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string(label) +
                                 (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader: " + log);
    }
    return s;
}

}  // namespace

GlProgram::GlProgram(std::string_view label, const char* vertexSource,
                     const char* fragmentSource) {
    const GLuint vs = compile(label, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(label, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The handle is a plain number that nothing else frees when the fragment stage throws.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked here; GL frees it once the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // A constructor that throws gets no destructor call, so the program is deleted here.
        glDeleteProgram(id_);
        throw std::runtime_error(std::string(label) + " shader program: " + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    // An unknown name gives -1, which is kept too, so it is asked for only once.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace ember::gl
