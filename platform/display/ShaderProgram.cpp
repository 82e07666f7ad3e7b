// Renderer file: compiles GLSL ES 1.00 programs.
#include "platform/display/ShaderProgram.h"

#include "platform/display/GpuContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>

namespace platform::display {

namespace {

// Returns a shader the caller must delete, or 0 with the reason in `error`. On success `error` is
// left untouched.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

const std::string& ShaderProgram::standardVertexSource() {
    // The projection is a scale followed by an offset: with scale 0.01 and offset -1, x = 50 lands
    // at -0.5 in clip space.
    static const std::string source = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";
    return source;
}

ShaderProgram::ShaderProgram(std::string vertexSource, std::string fragmentSource)
    : vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {}

ShaderProgram::~ShaderProgram() {
    // After a context change the same number may name another object in the new context, so the
    // program is deleted only in the generation that made it.
    if (program_ != 0 && generation_ == gpu::generation()) glDeleteProgram(program_);
}

// Stores the value without touching GL. Setting an equal value returns early and leaves the dirty
// flag as it is, so a change not yet uploaded stays pending.
void ShaderProgram::set(const std::string& name, Kind kind, int components, std::span<const float> values) {
    Uniform& u = uniforms_[name];
    if (u.kind == kind && u.components == components && u.values.size() == values.size() &&
        std::equal(values.begin(), values.end(), u.values.begin()))
        return;
    u.kind = kind;
    u.components = components;
    u.values.assign(values.begin(), values.end());
    u.dirty = true;
}

void ShaderProgram::setUniform(const std::string& name, float x) {
    const float v[] = {x};
    set(name, Kind::Float, 1, v);
}
void ShaderProgram::setUniform(const std::string& name, float x, float y) {
    const float v[] = {x, y};
    set(name, Kind::Float, 2, v);
}
void ShaderProgram::setUniform(const std::string& name, float x, float y, float z) {
    const float v[] = {x, y, z};
    set(name, Kind::Float, 3, v);
}
void ShaderProgram::setUniform(const std::string& name, float x, float y, float z, float w) {
    const float v[] = {x, y, z, w};
    set(name, Kind::Float, 4, v);
}
// `components` says how the flat list is grouped: six floats with 2 components are uploaded as
// three vec2s.
void ShaderProgram::setUniformArray(const std::string& name, std::span<const float> values, int components) {
    set(name, Kind::Float, std::clamp(components, 1, 4), values);
}
void ShaderProgram::setUniformMatrix3(const std::string& name, std::span<const float, 9> columnMajor) {
    set(name, Kind::Matrix3, 9, columnMajor);
}
void ShaderProgram::setSampler(const std::string& name, int unit) {
    // The unit shares the float storage of the other uniforms and is turned back into an integer
    // in use().
    const float v[] = {static_cast<float>(unit)};
    set(name, Kind::Sampler, 1, v);
}

std::vector<float> ShaderProgram::uniform(const std::string& name) const {
    auto it = uniforms_.find(name);
    return it == uniforms_.end() ? std::vector<float>{} : it->second.values;
}

bool ShaderProgram::build() {
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_, error);
    // The fragment shader is tried only once the vertex shader has compiled, so `error` describes
    // the first failure.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource_, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error_ = error;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    // Fixed slots 0 to 2 let one vertex layout serve every program built here.
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_texCoord");
    glBindAttribLocation(program_, 2, "a_color");
    glLinkProgram(program_);
    // The shaders are still attached, so GL only marks them for deletion and frees them along with
    // the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
        error_ = std::string("link: ") + log;
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

// Brings the program up to date in three steps: rebuild it if the context generation changed, make
// it current, then send the uniforms marked dirty. With no live renderer it returns false and
// keeps everything pending.
bool ShaderProgram::use() {
    const std::uint64_t gen = gpu::generation();
    if (gen == 0) return false;
    if (generation_ != gen) {
        // Recorded before building, so a failed build is not tried again, or logged again, on each
        // call; the next attempt comes with a new generation.
        generation_ = gen;
        // The old number belongs to an earlier context, so it is dropped without a GL delete.
        program_ = 0;
        failed_ = false;
        for (auto& [name, u] : uniforms_) {
            // Locations and uploaded values belong to one linked program, so each must be looked
            // up and sent again after a rebuild.
            u.location = -2;
            u.dirty = true;
        }
        if (!build()) {
            failed_ = true;
            std::fprintf(stderr, "[display] shader program failed: %s\n", error_.c_str());
        }
    }
    if (failed_) return false;
    // The glUniform calls below write to the current program, so this must come first.
    glUseProgram(program_);
    for (auto& [name, u] : uniforms_) {
        if (!u.dirty) continue;
        // Cleared even when the shader lacks the uniform, which avoids repeating the work on each
        // use. The value itself stays stored for a later rebuild.
        u.dirty = false;
        if (u.location == -2) u.location = glGetUniformLocation(program_, name.c_str());
        // GL returns -1 for a name that is not an active uniform, including one declared but
        // unused by the shader.
        if (u.location < 0) continue;
        // Number of array elements, not floats: 6 floats with 2 components give 3. Leftover floats
        // that do not fill an element are ignored.
        const auto count =
            static_cast<GLsizei>(u.values.size() / static_cast<size_t>(std::max(1, u.components)));
        switch (u.kind) {
        case Kind::Sampler:
            glUniform1i(u.location, static_cast<GLint>(u.values[0]));
            break;
        case Kind::Matrix3:
            // OpenGL ES 2.0 accepts only GL_FALSE for transpose, so the values must already be
            // column-major.
            glUniformMatrix3fv(u.location, 1, GL_FALSE, u.values.data());
            break;
        case Kind::Float:
            switch (u.components) {
            case 1:
                glUniform1fv(u.location, count, u.values.data());
                break;
            case 2:
                glUniform2fv(u.location, count, u.values.data());
                break;
            case 3:
                glUniform3fv(u.location, count, u.values.data());
                break;
            default:
                glUniform4fv(u.location, count, u.values.data());
                break;
            }
            break;
        }
    }
    return true;
}

} // namespace platform::display
